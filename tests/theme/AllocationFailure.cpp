/*
 * Replaces the global allocation functions so a test can make one chosen allocation fail. Every
 * form of new asks IsFailing, which, while armed, numbers each call from 0 and fails the call
 * whose number equals the armed target. CAllocationFailure resets the count and arms; its
 * destructor disarms. CPause saves and clears the flag, then restores it. Memory comes from
 * malloc, so every form of delete releases it with free.
 */
#include "AllocationFailure.h"

#include <cstdlib>
#include <new>

namespace {

// One test thread arms the counter at a time.
bool g_bArmed = false;
long g_nCount = 0;
long g_nFailAt = -1;

// Whether this allocation is the one to fail.
bool IsFailing()
{
    if (!g_bArmed)
        return false;
    return g_nCount++ == g_nFailAt;
}

void* Allocate(std::size_t nSize)
{
    // A zero-byte request asks for one byte, since malloc(0) may return null and that null would
    // count as a failed allocation.
    return std::malloc(nSize ? nSize : 1);
}

}  // namespace

CAllocationFailure::CAllocationFailure(long nFailAt)
{
    g_nCount = 0;
    g_nFailAt = nFailAt;
    g_bArmed = true;
}

CAllocationFailure::~CAllocationFailure()
{
    g_bArmed = false;
}

long CAllocationFailure::Count() const
{
    return g_nCount;
}

CAllocationFailure::CPause::CPause() : m_bWasArmed(g_bArmed)
{
    g_bArmed = false;
}

CAllocationFailure::CPause::~CPause()
{
    g_bArmed = m_bWasArmed;
}

void* operator new(std::size_t nSize)
{
    void* p = IsFailing() ? nullptr : Allocate(nSize);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* operator new[](std::size_t nSize)
{
    return operator new(nSize);
}

void* operator new(std::size_t nSize, const std::nothrow_t&) noexcept
{
    return IsFailing() ? nullptr : Allocate(nSize);
}

void* operator new[](std::size_t nSize, const std::nothrow_t&) noexcept
{
    return IsFailing() ? nullptr : Allocate(nSize);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
