// Stands in for the compression library: the firmware readers load it and
// resolve these three names but must never call them.
#include <cstdlib>

extern "C" {
__attribute__((visibility("default"))) void CompressFile()
{
    std::abort();
}
__attribute__((visibility("default"))) void CompressDataBlock()
{
    std::abort();
}
__attribute__((visibility("default"))) void DecompressDataBlock()
{
    std::abort();
}
}
