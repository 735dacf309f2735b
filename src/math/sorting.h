// Sorting: an index sort of integer or real keys, an in-place sort of texts
// and a stable counting sort of indices by integer keys.
#pragma once

#include <span>
#include <string>

namespace TNVL_Math_General {

// indx(1..n) becomes the permutation (1-based) that orders arr(1..n):
// arr(indx(1)) <= arr(indx(2)) <= ...; arr is not changed. Quicksort with a
// median of three and straight insertion of ranges of at most 7 entries;
// equal keys end in the order that scheme gives them (not stable). The
// error state is cleared on entry; it is set (indx left a permutation) when
// n exceeds the size of arr or of indx.
void SORT(std::span<const int> arr, int n, std::span<int> indx);
void SORT(std::span<const float> arr, int n, std::span<int> indx);

// The texts in ascending order of their character codes (unsigned bytes,
// the shorter text taken as padded with blanks). Pass a sub-span to sort the
// first count elements.
void Sort_Texts(std::span<std::string> a);

// Splits a in place about the value of its first element x:
// a(1..marker - 1) <= x <= a(marker..) (marker 1-based; 2 for one element).
void Partition_Texts(std::span<std::string> a, int& marker);

// idx_out(1..n) = idx_in(1..n) reordered by key(idx_in(i)) (1-based indices
// into key), entries of equal key in their order in idx_in. Nothing is
// written when n exceeds a size or an index lies outside key.
void Sort_Index_By_Key(std::span<const int> key, int n, std::span<const int> idx_in,
                       std::span<int> idx_out);

}  // namespace TNVL_Math_General
