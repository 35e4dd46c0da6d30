/*
 * Links every live message into one list, so that ForgetWindow can reach those aimed at a given
 * window and clear their pointers. Constructors link a message and the destructor unlinks it.
 */
#include "base/message.h"

namespace {

TMessage* sFirst = nullptr;

} // namespace

TMessage::TMessage(int type, str name, TWindow* window)
    : mType(type), mName(name), mWindow(window), mTargetGone(false), mPrev(nullptr), mNext(nullptr)
{
    Link();
}

TMessage::TMessage(const TMessage& other)
    : mType(other.mType), mName(other.mName), mWindow(other.mWindow), mTargetGone(other.mTargetGone),
      mPrev(nullptr), mNext(nullptr)
{
    Link();
}

// The links are not copied: this object is already in the list and keeps its own place there.
TMessage& TMessage::operator=(const TMessage& other)
{
    mType = other.mType;
    mName = other.mName;
    mWindow = other.mWindow;
    mTargetGone = other.mTargetGone;
    return *this;
}

TMessage::~TMessage()
{
    Unlink();
}

std::intptr_t TMessage::ClassId()
{
    return reinterpret_cast<std::intptr_t>(&TMessage::ClassId);
}

bool TMessage::IsKindOf(std::intptr_t id) const
{
    return id == ClassId();
}

void TMessage::SetWindow(TWindow* window)
{
    mWindow = window;
    mTargetGone = false;
}

void TMessage::ForgetWindow(const TWindow* window)
{
    if (!window)
        return;
    for (TMessage* m = sFirst; m; m = m->mNext) {
        if (m->mWindow == window) {
            m->mWindow = nullptr;
            // Tells a message whose window was forgotten from one that had none to begin with.
            m->mTargetGone = true;
        }
    }
}

void TMessage::Link()
{
    mNext = sFirst;
    if (sFirst)
        sFirst->mPrev = this;
    sFirst = this;
}

void TMessage::Unlink()
{
    // Without a previous entry the message is either the head or not linked at all; the head test
    // keeps the second case from changing sFirst.
    if (mPrev)
        mPrev->mNext = mNext;
    else if (sFirst == this)
        sFirst = mNext;
    if (mNext)
        mNext->mPrev = mPrev;
    mPrev = mNext = nullptr;
}

void DeleteMessage(TMessage* message)
{
    delete message;
}
