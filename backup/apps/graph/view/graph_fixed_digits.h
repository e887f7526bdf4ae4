#pragma once
// A derivative whose bound fixes only its first digits: rounded, it is a
// whole number whose plain form may end in zeros that are no digits
// (4332380000 where only 433238 are sure). Such a value shows in E
// notation with the sure digits alone (4.33238E+9).

#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"

// True when v's plain form (below 1E10) would show a place past its first
// `fixed` significant digits left of the point; fixed 0 means no count.
bool GraphShowsFalseZeros(const BcdReal& v, int fixed);
// True when some digit count could make v show in E notation: its plain
// form ends in zeros left of the point. Only such a stored value needs its
// count; every other one shows the same with or without it.
bool GraphMayShowFalseZeros(const BcdReal& v);
// v in E notation with at most `fixed` significant digits, fitted into
// `width` characters (0: no limit); "" when v shows no false zeros.
std::string GraphFixedDigitsText(const BcdReal& v, int fixed, int width);
