// The store on the platform's folders; apart from prefs.cpp so that a store
// made with explicit folders needs no platform object.
#include "store/prefs.h"

#include "base/debug.h"
#include "platform/platform.h"

TPrefs::TPrefs(str keyText, bool save)
    : mSection(nullptr),
      mKeyText(keyText),
      mSave(save),
      mKeepOldFile(false)
{
    char folder[512] = "";
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->GetDataDirectory(folder, false);
    if (folder[0] == 0) {
        WriteDbg("Prefs: no user data folder; using the current folder");
        folder[0] = '.';
        folder[1] = 0;
    }
    // The working directory is the resource folder.
    Init(str(folder), str("."));
}
