/*
 * Passes argv to the heap restart before the edit build starts.
 */
#include "app/edit/EditBuild.h"
#include "base/HugePageHeap.h"

int main(int argc, char** argv)
{
    restartWithHugePageHeap(argv);
    return runEditBuild(argc, argv);
}
