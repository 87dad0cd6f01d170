#pragma once
// A flag of an instrument record that the acquisition worker clears under the
// data mutex (an instrument given up after a time-out) while the window's
// thread reads it without that mutex, to enable actions or list channels.
// Each read and write is whole; a reader that sees the old value acts on the
// removal signal that follows, as it does when the change comes a moment later.

#include <atomic>

class TvPmSharedFlag
{
public:
    TvPmSharedFlag(bool bValue = false) : m_bValue(bValue) {}
    TvPmSharedFlag(const TvPmSharedFlag& other) : m_bValue(bool(other)) {}
    TvPmSharedFlag& operator=(const TvPmSharedFlag& other)
    {
        return *this = bool(other);
    }
    TvPmSharedFlag& operator=(bool bValue)
    {
        m_bValue.store(bValue, std::memory_order_release);
        return *this;
    }
    operator bool() const { return m_bValue.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_bValue;
};
