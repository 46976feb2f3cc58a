#pragma once

#include <orvex/UTF16String.h>

namespace Orvex::Stl {

// The last element of a path by Windows rules, on every platform: the text
// after the last '/' or '\', or after a drive colon when the path has no
// separator ("C:Part.stl" gives "Part.stl"). A path that ends in a separator
// gives "."; a root alone ("/", "C:\") gives its separator.
UTF16String FileNameOf(UTF16String const& path);

// The id of a file: its file name, lower-cased, as UTF-8.
UTF8String FileIdOf(UTF16String const& path);

} // namespace Orvex::Stl
