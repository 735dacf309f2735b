// Exchange of scalars, vectors and matrices, optionally under a mask.
#pragma once

#include <complex>
#include <span>
#include <vector>

#include "math/math_types.h"

namespace TNVL_Math_General {

// A logical matrix for the masked exchange (non-zero = true).
using Logical_Matrix = TNVL_Math::Matrix<unsigned char>;

// a and b exchange their values, bit for bit.
void Swap_Values(std::complex<float>& a, std::complex<float>& b);
void Swap_Values(int& a, int& b);
void Swap_Values(float& a, float& b);
void Swap_Values(double& a, double& b);

// Element-wise exchange of two vectors or matrices of the same shape;
// nothing is exchanged when the shapes differ.
void Swap_Values(std::span<std::complex<float>> a, std::span<std::complex<float>> b);
void Swap_Values(std::span<int> a, std::span<int> b);
void Swap_Values(std::span<float> a, std::span<float> b);
void Swap_Values(std::span<double> a, std::span<double> b);
void Swap_Values(TNVL_Math::Matrix<std::complex<float>>& a,
                 TNVL_Math::Matrix<std::complex<float>>& b);
void Swap_Values(TNVL_Math::Matrix<int>& a, TNVL_Math::Matrix<int>& b);
void Swap_Values(TNVL_Math::Matrix<float>& a, TNVL_Math::Matrix<float>& b);
void Swap_Values(TNVL_Math::Matrix<double>& a, TNVL_Math::Matrix<double>& b);

// Exchange where the mask is true only; nothing is exchanged when the shapes
// of a, b and the mask differ.
void Swap_Values(int& a, int& b, bool mask);
void Swap_Values(std::span<int> a, std::span<int> b, const std::vector<bool>& mask);
void Swap_Values(TNVL_Math::Matrix<int>& a, TNVL_Math::Matrix<int>& b, const Logical_Matrix& mask);

}  // namespace TNVL_Math_General
