#include "floor/zel.h"

#include "control/settings.h"

#include "xml/xmlnode.h"

#include <cstdlib>

TZel::TZel(TXmlNode* globalConfig)
    : mSpeed(300.0f),
      mSpeedMultiplier(1.0f),
      mFoodStations(nullptr),
      mCurrentStation(nullptr),
      mShadowOffset(-20.0f),
      mHandCount(2),
      mHighChairHeartBoost(0)
{
    for (THand& hand : mHands)
        hand = {eNoItem, 0, 0};
    TSettings* settings = TSettings::GetInstance();
    if (settings && settings->GetCurrentRestaurant() == 4)
        mHandCount = 4;

    TXmlNode* root = globalConfig ? globalConfig->GetChild("dataroot") : nullptr;
    TXmlNode* globals = root ? root->GetChild("globals") : nullptr;
    if (globals) {
        if (TXmlNode* speed = globals->GetChild("waiterSpeed"))
            mSpeed = static_cast<float>(std::atof(speed->GetContent().c_str()));
        if (TXmlNode* boost = globals->GetChild("highchairboost"))
            mHighChairHeartBoost = std::atoi(boost->GetContent().c_str());
    }
}

TZel::~TZel() {}

void TZel::Reset()
{
    for (THand& hand : mHands)
        hand = {eNoItem, 0, 0};
    mSpeedMultiplier = 1.0f;
    mQueue.clear();
    mCurrentStation = nullptr;
}

void TZel::SetTables(std::list<TTable*>*, TBar*)
{
    mCurrentStation = nullptr;
}

bool TZel::PickupItem(ECarryables kind, int key, int value)
{
    for (int i = 0; i < mHandCount; ++i) {
        if (mHands[i].kind == eNoItem) {
            mHands[i] = {kind, key, value};
            return true;
        }
    }
    return false;
}

int TZel::DropItem(ECarryables kind, int key, int* value)
{
    for (int i = 0; i < mHandCount; ++i) {
        if (mHands[i].kind != kind || (key != -1 && mHands[i].key != key))
            continue;
        const int found = mHands[i].key;
        if (value)
            *value = mHands[i].value;
        for (int j = i; j + 1 < mHandCount; ++j)
            mHands[j] = mHands[j + 1];
        mHands[mHandCount - 1] = {eNoItem, 0, 0};
        return found;
    }
    return -1;
}

bool TZel::CarryingItem(ECarryables kind, int key) const
{
    for (int i = 0; i < mHandCount; ++i)
        if (mHands[i].kind == kind && (key == -1 || mHands[i].key == key))
            return true;
    return false;
}

int TZel::NumCarrying(ECarryables kind) const
{
    int n = 0;
    for (int i = 0; i < mHandCount; ++i)
        n += mHands[i].kind == kind;
    return n;
}

int TZel::NumActiveHands() const
{
    return mHandCount - NumCarrying(eNoItem);
}

void TZel::AddDestination(IStation* station, std::list<IStation*>*, std::list<TTable*>*, int value,
                          float shadowOffset)
{
    mQueue.push_back({station, value});
    mShadowOffset = shadowOffset;
}

bool TZel::IsStationQueued(IStation* station) const
{
    for (const TDestination& d : mQueue)
        if (d.station == station)
            return true;
    return false;
}
