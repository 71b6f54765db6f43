// A stand-in for the OpenEXR library that lacks one of the eighteen entry points the plug-in
// resolves (ImfOutputWritePixels): the plug-in must treat it as missing. The others do nothing.
#include <cstddef>

extern "C" {
void* ImfOpenInputFile(const char*) { return nullptr; }
int ImfCloseInputFile(void*) { return 1; }
const void* ImfInputHeader(const void*) { return nullptr; }
void ImfHeaderDataWindow(const void*, int*, int*, int*, int*) {}
int ImfInputSetFrameBuffer(void*, void*, size_t, size_t) { return 1; }
int ImfInputReadPixels(void*, int, int) { return 1; }
float ImfHalfToFloat(unsigned short) { return 0.0f; }
void ImfFloatToHalf(float, unsigned short*) {}
void* ImfNewHeader() { return nullptr; }
void ImfHeaderSetDataWindow(void*, int, int, int, int) {}
void ImfHeaderSetDisplayWindow(void*, int, int, int, int) {}
void ImfHeaderSetCompression(void*, int) {}
void ImfHeaderSetLineOrder(void*, int) {}
void* ImfOpenOutputFile(const char*, const void*, int) { return nullptr; }
int ImfCloseOutputFile(void*) { return 1; }
void ImfDeleteHeader(void*) {}
int ImfOutputSetFrameBuffer(void*, const void*, size_t, size_t) { return 1; }
}
