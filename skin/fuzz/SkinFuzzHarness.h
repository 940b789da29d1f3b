// The checks the skin fuzzers run on one input, shared with the regression tests that
// replay saved crashers. Each returns false when a property is broken; errors that the
// readers are meant to raise (corvelle::Exception) are absorbed, anything else escapes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvelle::fuzz {

// First byte even: a package file applied as dbskin.dat is; odd: an inflated package.
bool CheckSkinPackage(const uint8_t* data, size_t size);
// A definition text inside a picture-less package; every entry must survive write and read.
bool CheckSkinDefinition(const uint8_t* data, size_t size);

}  // namespace corvelle::fuzz
