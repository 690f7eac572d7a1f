#pragma once

#include <cstdint>
#include <vector>

// Pages larger than PDF readers accept in their default unit of one point.
namespace plotwick::render::details {

// The largest page side, in points, that every PDF reader accepts; beyond it a page needs UserUnit.
inline constexpr double kMaxPdfPageSide = 14400;

// Points per page unit for a page of width x height points: 1 where it fits, else the smallest
// whole number that brings both sides within kMaxPdfPageSide.
double PdfUserUnit(double width, double height);

// Gives every page of a PDF as cairo writes it the UserUnit `unit` (points per unit of its
// MediaBox), raising the version to 1.6, where UserUnit starts, and moving the cross-reference
// offsets that follow. False, with the PDF unchanged, where the file is not laid out as expected.
bool SetPdfUserUnit(std::vector<std::uint8_t>& pdf, double unit);

}  // namespace plotwick::render::details
