#pragma once

#include <mpfr.h>

// sin, cos and atan2 to 200 bits by MPFR, rounded once to the nearest float:
// no binary32 input comes within 2^-200 of a midpoint between floats.
struct TrigReference {
    TrigReference() { mpfr_inits2(200, a, b, result, (mpfr_ptr)nullptr); }
    ~TrigReference() { mpfr_clears(a, b, result, (mpfr_ptr)nullptr); }
    TrigReference(const TrigReference&) = delete;
    TrigReference& operator=(const TrigReference&) = delete;

    float Sin(float x) { return Of(mpfr_sin, x); }
    float Cos(float x) { return Of(mpfr_cos, x); }
    float Atan2(float y, float x)
    {
        mpfr_set_flt(a, y, MPFR_RNDN);
        mpfr_set_flt(b, x, MPFR_RNDN);
        mpfr_atan2(result, a, b, MPFR_RNDN);
        return mpfr_get_flt(result, MPFR_RNDN);
    }

private:
    float Of(int (*function)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), float x)
    {
        mpfr_set_flt(a, x, MPFR_RNDN);
        function(result, a, MPFR_RNDN);
        return mpfr_get_flt(result, MPFR_RNDN);
    }
    mpfr_t a, b, result;
};
