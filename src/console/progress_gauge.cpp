#include "console/progress_gauge.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "console/console_colours.h"
#include "console/status_screen.h"

// The gauge has always shown (steps / total) x 100 worked out in the x87's extended precision,
// each operation rounded, then truncated: 53 steps of 100 show 52%, not 53%. Sysops compare
// the gauge from night to night, so every percentage must stay as it was. Where long double is
// that format the hardware does it; elsewhere (long double no wider than double, as on 64-bit
// ARM) the small soft-float below does the same two roundings on exact integers. Neither double
// nor integer arithmetic gives the same numbers.
namespace quiven {
namespace {

constexpr int kFullPercent = 100;
constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// significand x 2^exponent, the significand's top bit set: the 64-bit-significand format.
struct Extended {
    std::uint64_t significand;
    int exponent;
};

// The significand with what was cut off it rounded in: up when that was more than half a unit,
// or exactly half and the significand odd (ties to even); a carry out of the top bit moves
// the exponent.
Extended rounded_to_even(std::uint64_t significand, int exponent, bool over_half, bool exactly_half) {
    if (over_half || (exactly_half && (significand & 1u) != 0)) {
        ++significand;
        if (significand == 0) {
            significand = kTopBit;
            ++exponent;
        }
    }
    return Extended{significand, exponent};
}

// numerator / divisor rounded to nearest (ties to even) into 64 significant bits.
// numerator is not 0; divisor is at most 2^62, so the remainder never overflows.
Extended divide_rounded(std::uint64_t numerator, std::uint64_t divisor) {
    std::uint64_t quotient = 0;
    std::uint64_t remainder = 0;
    for (int bit = 63; bit >= 0; --bit) {
        remainder = (remainder << 1) | ((numerator >> bit) & 1u);
        quotient <<= 1;
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1u;
        }
    }
    int exponent = 0;
    while (quotient < kTopBit) {  // long division goes on into the fraction
        remainder <<= 1;
        quotient <<= 1;
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1u;
        }
        --exponent;
    }
    const std::uint64_t twice = remainder << 1;
    return rounded_to_even(quotient, exponent, twice > divisor, twice == divisor);
}

// value x factor rounded to nearest (ties to even) into 64 significant bits; factor < 2^32.
Extended multiply_rounded(Extended value, std::uint32_t factor) {
    const std::uint64_t upper = (value.significand >> 32) * factor;
    const std::uint64_t lower = (value.significand & 0xFFFFFFFFu) * factor;
    std::uint64_t low = upper << 32;
    std::uint64_t high = upper >> 32;
    low += lower;
    if (low < lower) ++high;

    int shift = 0;
    while ((high >> shift) != 0) ++shift;
    if (shift == 0) {  // the product still fits; it only needs normalising
        Extended exact{low, value.exponent};
        while (exact.significand < kTopBit) {
            exact.significand <<= 1;
            --exact.exponent;
        }
        return exact;
    }
    const std::uint64_t significand = (low >> shift) | (high << (64 - shift));
    const std::uint64_t dropped = low & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    return rounded_to_even(significand, value.exponent + shift, dropped > half, dropped == half);
}

int truncated_percent(Extended value) {
    if (value.exponent >= 0) return kFullPercent;
    if (value.exponent <= -64) return 0;
    const std::uint64_t whole = value.significand >> -value.exponent;
    return whole >= kFullPercent ? kFullPercent : static_cast<int>(whole);
}

}  // namespace

int gauge_total(std::int16_t node_count, bool both_bulletins) {
    // Worked out in int: twice a large node count must not wrap round to a negative total.
    const int total = node_count;
    return both_bulletins ? 2 * total : total;
}

int gauge_percent_by_fractions(float steps, int total) {
    if (!(steps > 0.0f)) return 0;
    if (total < 1 || !std::isfinite(steps)) return kFullPercent;
    // steps = whole_significand x 2^(binary_exponent - 24), exactly, for every float.
    int binary_exponent = 0;
    const float fraction = std::frexp(steps, &binary_exponent);
    const auto whole_significand = static_cast<std::uint64_t>(std::ldexp(fraction, FLT_MANT_DIG));
    Extended quotient = divide_rounded(whole_significand, static_cast<std::uint64_t>(total));
    quotient.exponent += binary_exponent - FLT_MANT_DIG;
    return truncated_percent(multiply_rounded(quotient, kFullPercent));
}

int gauge_percent(float steps, int total) {
#if LDBL_MANT_DIG == 64
    if (!(steps > 0.0f)) return 0;
    if (total < 1) return kFullPercent;
    const long double quotient = static_cast<long double>(steps) / static_cast<long double>(total);
    const long double percent = quotient * 100.0L;
    return percent >= kFullPercent ? kFullPercent : static_cast<int>(percent);
#else
    return gauge_percent_by_fractions(steps, total);
#endif
}

void advance_gauge(Console& console, ProgressGauge& gauge) {
    const int log_column = console_cursor_column(console);
    const int log_row = console_cursor_row(console);
    console_set_full_window(console);

    const int percent = gauge_percent(gauge.steps, gauge.total);
    // The background stays the log window's blue.
    console_set_foreground(console, kYellow);
    const char full_block = static_cast<char>(0xDB);
    for (int i = 0; i < percent / 5; ++i) {
        console_move_cursor(console, kGaugeTrackColumn + i, kGaugeTrackRow);
        console_write(console, &full_block, 1);
    }
    console_move_cursor(console, kGaugePercentColumn, kGaugePercentRow);
    console_set_foreground(console, kLightCyan);
    console_printf(console, "%3d", percent);

    console_set_window(console, kLogWindow.left, kLogWindow.top, kLogWindow.right, kLogWindow.bottom);
    console_move_cursor(console, log_column, log_row);
    gauge.steps += 1.0f;
}

}  // namespace quiven
