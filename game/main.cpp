/*
 * Sets the application's name and version before starting the engine with Main.
 */
#include "control/main.h"

#include "platform/application.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    TApplication::Set(QM_APP_NAME, QM_APP_VERSION);
    QuillmoreExec(argc, argv, Main, false);
    return 0;
}
