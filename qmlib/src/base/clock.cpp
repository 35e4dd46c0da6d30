#include "base/clock.h"

#include "platform/platform.h"

namespace {

int32_t Platform()
{
    return static_cast<int32_t>(TPlatform::Timer());
}

int32_t Sub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

} // namespace

TClock::TClock()
    : m_paused(true), m_started(false), m_origin(0), m_frozenTime(0), m_pausedTotal(0)
{
}

TClock::~TClock() {}

int32_t TClock::GetTime() const
{
    if (m_paused)
        return m_frozenTime;
    return Sub(Sub(Platform(), m_origin), m_pausedTotal);
}

void TClock::Start()
{
    if (!m_paused)
        return;
    m_paused = false;
    if (!m_started) {
        m_started = true;
        m_origin = Platform();
        m_frozenTime = 0;
        m_pausedTotal = 0;
    } else {
        // Paused at origin + paused total + frozen time; the span since then
        // is paused time too, so the clock goes on from the frozen value.
        m_pausedTotal = Sub(Sub(Platform(), m_origin), m_frozenTime);
    }
}

bool TClock::Pause()
{
    if (m_paused)
        return true;
    m_frozenTime = GetTime();
    m_paused = true;
    return false;
}

void TClock::Reset()
{
    m_origin = Platform();
    m_frozenTime = 0;
    m_pausedTotal = 0;
    m_paused = true;
}
