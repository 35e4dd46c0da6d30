#include "platform.h"

// The game's start function.
void Main(TPlatform* platform, const char* commandLine);

int main(int argc, char** argv)
{
    QuillmoreExec(argc, argv, Main, false);
    return 0;
}
