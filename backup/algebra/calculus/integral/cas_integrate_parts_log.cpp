// Integration by parts on logarithms and inverse functions, expressions
// polynomial in a logarithm and expressions linear in a derivative.

#include "backup/algebra/calculus/integral/cas_integrate_parts.h"
