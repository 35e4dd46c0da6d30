// The client on the platform's folders; apart from the rest so that a client
// made with explicit folders needs no platform object.
#include "hiscore/qmhiscores.h"

#include "base/debug.h"
#include "platform/platform.h"
#include "platform/platformdata.h"

TQmHiscores::TQmHiscores(const char* game, const char* keyText, const char* version, bool save,
                         const char* serverAddress)
    : mData(nullptr)
{
    TConfig config;
    config.serverAddress = str(serverAddress);
    char folder[TPlatformData::kPathSize] = "";
    TPlatform* platform = TPlatform::GetInstance();
    if (platform != nullptr) {
        platform->GetDataDirectory(folder, false);
        if (TPlatformData* data = platform->GetPlatformData())
            config.resourceFolder = str(data->mResourceDir);
    }
    if (folder[0] == 0) {
        WriteDbg("HiScores: no user data folder; using the current folder");
        folder[0] = '.';
        folder[1] = 0;
    }
    config.dataFolder = str(folder);
    if (config.resourceFolder.length() == 0)
        config.resourceFolder = str(".");  // the working directory is the resource folder
    Init(game, keyText, version, save, config);
}
