#ifndef QM_TESTS_SUPPORT_ENVIRONMENTSETTING_H
#define QM_TESTS_SUPPORT_ENVIRONMENTSETTING_H

#include <cstdlib>
#include <string>

// Sets an environment variable while it lives; the old value (or its absence)
// comes back on destruction.
class TEnvironmentSetting {
public:
    TEnvironmentSetting(const char* name, const std::string& value) : mName(name)
    {
        const char* old = std::getenv(name);
        mHad = old != nullptr;
        if (old)
            mOld = old;
        setenv(name, value.c_str(), 1);
    }
    ~TEnvironmentSetting()
    {
        if (mHad)
            setenv(mName.c_str(), mOld.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }
    TEnvironmentSetting(const TEnvironmentSetting&) = delete;
    TEnvironmentSetting& operator=(const TEnvironmentSetting&) = delete;

private:
    std::string mName;
    std::string mOld;
    bool mHad = false;
};

#endif
