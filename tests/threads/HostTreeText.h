#pragma once

#include "tests/support/HostTree.h"

#include <string>

namespace OrvexTest {

// Everything a host can read of the tree after BeginProcess, as text, one
// line per object or element: ids, names, child lists, the style set, every
// vertex and normal (as the bits of the doubles handed out), every polygon
// with its style index, the polygon style sets and each style's colour. Two
// trees are the same exactly when their texts are equal. Indices are checked
// against the counts; a bad one is written out, never followed.
std::string HostTreeText(HostTree& tree);

// The first line where two texts differ, with its number; empty when equal.
std::string FirstDifferentLine(std::string const& expected, std::string const& actual);

} // namespace OrvexTest
