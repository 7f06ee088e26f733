// Prints the ANSI code page that Windows (here Wine) gives this process, as a number: 936 is
// the one the program's text is written in.
#include <cstdio>
#include <windows.h>

int main() {
    std::printf("%u\n", GetACP());
    return 0;
}
