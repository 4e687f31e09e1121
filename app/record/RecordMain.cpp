/*
 * Lets restartWithHugePageHeap act before anything else, then returns runRecorder's status.
 */
#include "app/record/Recorder.h"
#include "base/HugePageHeap.h"

int main(int argc, char** argv)
{
    restartWithHugePageHeap(argv);
    return runRecorder(argc, argv);
}
