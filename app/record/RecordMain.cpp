#include "app/record/Recorder.h"

int main(int argc, char** argv)
{
    return runRecorder(argc, argv);
}
