#pragma once
// Square linear systems A x = b of real or complex decimal coefficients,
// stored as matrix items of the memory store, solved in the exact-or-
// decimal numbers of lin_rational.h: two unknowns by Cramer's rule, one or
// three and more by Crout's LU decomposition with partial pivoting and
// forward and back substitution. Every intermediate matrix is a matrix item
// of the caller's folder (element kind 6), so the size of a system is
// bounded by the free store memory only.
//
// Data keep the fraction their digits spell. Rows and columns of extreme
// size are brought near 1 by exact powers of ten (the columns' powers put
// back on the solution), and a sum that went decimal and ends within 1E-10
// of its largest term counts as zero, so that the rounding left of a
// cancelled pivot ends in 18 instead of passing as a pivot.
//
// Runs on the calculator thread and polls for a break between the stages
// of the decomposition.

#include <cstdint>

inline constexpr char kLinWorkA[] = "sim_fma";
inline constexpr char kLinWorkB[] = "sim_fmb";
inline constexpr char kLinWorkY[] = "sim_fmy";
inline constexpr char kLinWorkX[] = "sim_fmx";

// A is n x n, b is n x 1, both of real or complex elements; x is an n x 1
// matrix item the caller has made, written with 12-byte real elements when
// A and b are both real, else 24-byte complex ones. Returns 0, or 1 a
// break, 4 a work item or element could not be made, read or written, 8 an
// element of A or b is not finite, 18 the system is singular, 27 A or b
// holds elements that are not numbers or a solution element is not finite
// (or a comparison failed without a code), or the code of an error value
// met on the way. On failure the work items and A, b and x are deleted; on
// success only the work items.
std::uint16_t NumSolveLinearSystem(int n, const char* folder, const char* nameA, const char* nameB,
                                   const char* nameX);
