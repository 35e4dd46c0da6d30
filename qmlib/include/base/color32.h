/*
 * Packs a colour into one 32-bit word that the accessors shift and mask, so copying or comparing a
 * colour handles a single integer.
 */
#ifndef QM_COLOR32_H
#define QM_COLOR32_H

#include <cstdint>

struct TColor;

// A packed colour: in memory byte 0 red, 1 green, 2 blue, 3 alpha, so the
// value is alpha << 24 | blue << 16 | green << 8 | red.
class TColor32 {
public:
    TColor32() : m_value(0) {}
    // Each byte is widened to uint32_t before shifting, since a promoted int would overflow for an
    // alpha of 128 or more shifted by 24.
    TColor32(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
        : m_value(uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16 | uint32_t(alpha) << 24) {}
    // Not explicit, so a packed integer converts implicitly; bits above the low 32 are dropped.
    TColor32(unsigned long packed) : m_value(static_cast<uint32_t>(packed)) {}
    // Each component times 255, clamped to 0..255, truncated.
    TColor32(const TColor& c);

    unsigned char Red() const { return static_cast<unsigned char>(m_value); }
    unsigned char Green() const { return static_cast<unsigned char>(m_value >> 8); }
    unsigned char Blue() const { return static_cast<unsigned char>(m_value >> 16); }
    unsigned char Alpha() const { return static_cast<unsigned char>(m_value >> 24); }

    void SetRed(unsigned char v) { m_value = (m_value & 0xFFFFFF00u) | v; }
    // The mask clears only the green byte before the new one goes in: 0xFF0000FF with green 0x80
    // becomes 0xFF0080FF.
    void SetGreen(unsigned char v) { m_value = (m_value & 0xFFFF00FFu) | uint32_t(v) << 8; }
    void SetBlue(unsigned char v) { m_value = (m_value & 0xFF00FFFFu) | uint32_t(v) << 16; }
    void SetAlpha(unsigned char v) { m_value = (m_value & 0x00FFFFFFu) | uint32_t(v) << 24; }

    // The packed value.
    uint32_t Value() const { return m_value; }

    bool operator==(const TColor32& o) const { return m_value == o.m_value; }
    bool operator!=(const TColor32& o) const { return m_value != o.m_value; }

private:
    uint32_t m_value;
};

#endif
