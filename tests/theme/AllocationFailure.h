// Failing allocations on purpose: while a CAllocationFailure lives, the
// program's operator new counts its calls, and the call of the given number
// (counted from 0) fails as an exhausted heap would: the throwing forms
// throw std::bad_alloc, the nothrow forms return null. Only that one call
// fails; the ones after it succeed again. The program that links
// AllocationFailure.cpp gets this operator new in place of the library's.
#pragma once

class CAllocationFailure {
public:
    // nFailAt -1 only counts.
    explicit CAllocationFailure(long nFailAt);
    ~CAllocationFailure();
    CAllocationFailure(const CAllocationFailure&) = delete;
    CAllocationFailure& operator=(const CAllocationFailure&) = delete;

    // Allocations counted so far.
    long Count() const;

    // Neither counts nor fails while it lives.
    class CPause {
    public:
        CPause();
        ~CPause();
        CPause(const CPause&) = delete;
        CPause& operator=(const CPause&) = delete;

    private:
        bool m_bWasArmed;
    };
};
