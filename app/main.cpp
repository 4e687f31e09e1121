/*
 * Lets restartWithHugePageHeap act before anything else, then returns runQuillmere's status.
 */
#include "app/Application.h"
#include "base/HugePageHeap.h"

int main(int argc, char** argv)
{
    restartWithHugePageHeap(argv);
    return runQuillmere(argc, argv);
}
