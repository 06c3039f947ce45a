#pragma once
// Idle-limit file contents and what reading them gives: the guide's reader and the operator's
// tool are both checked against this one table.

#include <cfloat>
#include <optional>
#include <string>
#include <vector>

#include "console/failure_report.h"

namespace rivuk::test {

struct IdleLimitCase {
  std::string name;
  std::string file;
  std::optional<float> value;          // the idle limit read, or
  std::optional<FailureCode> failure;  // the failure that ends the reading
};

inline IdleLimitCase gives(std::string name, std::string file, float value) {
  return {std::move(name), std::move(file), value, std::nullopt};
}
inline IdleLimitCase fails(std::string name, std::string file, FailureCode code) {
  return {std::move(name), std::move(file), std::nullopt, code};
}

inline std::vector<IdleLimitCase> idleLimitCases() {
  using F = FailureCode;
  using namespace std::string_literals;
  return {
      // The first field: blanks skipped, ended by a blank, a comma, a CR or the end.
      gives("line_end", "300\r\n", 300),
      gives("blanks_before", "  300\r\n", 300),
      gives("comma_after", "300,20\r\n", 300),
      gives("blank_and_more", "  300 400", 300),
      gives("no_line_end", "300", 300),
      gives("starts_with_cr", "\r\n300", 0),
      gives("starts_with_comma", ",300", 0),
      gives("tab_is_in_the_field", "\t300\r\n", 300),
      gives("nul_dropped", "3\0"s "00", 300),
      gives("only_nul", "\0"s, 0),
      gives("line_feed_kept", "3\n00", 300),
      gives("cr_after_lf_dropped", "3\n\r00\r\n", 300),
      gives("cr_ends_field", "3\r00", 3),
      gives("ctrl_z_ends_file", "3\x1a" "00", 3),
      fails("empty", "", F::InputPastEndOfFile),
      fails("blanks_only", "     ", F::InputPastEndOfFile),
      fails("ctrl_z_first", "\x1a" "300", F::InputPastEndOfFile),
      fails("blanks_then_ctrl_z", "  \x1a" "300", F::InputPastEndOfFile),
      // Decimal numbers.
      gives("exponent_e", "3E2", 300),
      gives("exponent_lower_e", "3e2", 300),
      gives("exponent_d", "3D2", 300),
      gives("plus_sign", "+300", 300),
      gives("minus_sign", "-300", -300),
      gives("fraction", "2.5", 2.5f),
      gives("point_first", ".5", 0.5f),
      gives("second_point_ends", "1.2.3", 1.2f),
      gives("letters_after", "300abc", 300),
      gives("letters_only", "abc", 0),
      gives("sign_only", "+", 0),
      gives("negative_zero", "-0", 0),
      gives("tab_inside", "3\t00", 300),
      gives("exponent_without_digits", "3E", 3),
      gives("exponent_sign_without_digits", "3E+", 3),
      gives("negative_exponent", "30000E-2", 300),
      gives("nearest_single", "16777217", 16777216),
      // Digits past the eighteenth are dropped, not rounded: the exact value lies just above
      // the tie between two single values, the 18 digits kept lie on it (ties to even).
      gives("nineteenth_digit_dropped", "16777217.0000000000001", 16777216),
      gives("dropped_digits_count_for_size", "1000000000000000000000", 1e21f),
      // The exponent counts as 32767 at most: 10^-32771 * 10^32767.
      gives("exponent_capped", "0."s + std::string(32770, '0') + "1E40000", 1e-4f),
      fails("too_large_for_single", "1E39", F::Overflow),
      fails("too_large_for_double", "1E400", F::Overflow),
      fails("too_large_after_rounding", "3.5E38", F::Overflow),
      fails("huge_exponent", "1E99999", F::Overflow),
      gives("largest_single", "3.4028235E38", FLT_MAX),
      gives("too_small", "1E-50", 0),
      gives("tiny_single", "1E-45", 1e-45f),
      gives("zero_with_huge_exponent", "0E99999", 0),
      // Type characters.
      gives("type_single", "300!", 300),
      gives("type_double", "2.5#", 2.5f),
      gives("type_integer", "300%", 300),
      gives("type_integer_lowest", "-32768%", -32768),
      fails("type_integer_point", "300.0%", F::TypeMismatch),
      fails("type_integer_exponent", "3E2%", F::TypeMismatch),
      fails("type_integer_range", "40000%", F::TypeMismatch),
      gives("type_long", "40000&", 40000),
      gives("type_long_lowest", "-2147483648&", -2147483648.0f),
      fails("type_long_range", "2147483648&", F::TypeMismatch),
      fails("type_long_fraction", "1.5&", F::TypeMismatch),
      gives("type_then_more", "300%abc", 300),
      // Hexadecimal and octal.
      gives("hex", "&H12C", 300),
      gives("octal", "&o454", 300),
      gives("octal_upper", "&O454", 300),
      gives("octal_without_letter", "&17", 15),
      gives("hex_without_digits", "&H", 0),
      gives("hex_sixteen_bit", "&HFFFF", -1),
      gives("hex_seventeen_bit", "&H10000", 65536),
      gives("hex_thirty_two_bit", "&HFFFFFFFF", -1),
      gives("hex_lower_case", "&h12c", 300),
      gives("hex_sign", "&H-12C", -300),
      gives("hex_stops_at_non_digit", "&H12CG", 300),
      gives("octal_stops_at_eight", "&O4548", 300),
      gives("hex_long_keeps_positive", "&HFFFF&", 65535),
      fails("hex_long_too_large", "&H80000000&", F::TypeMismatch),
      gives("hex_integer", "&H8000%", -32768),
      fails("hex_integer_range", "&H10000%", F::TypeMismatch),
      fails("hex_beyond_32_bits", "&H100000000", F::Overflow),
      gives("the_shipped_file", "60000\r\n", 60000),
  };
}

}  // namespace rivuk::test
