/*
 * Loads a library by its full path in the given folder and, if that fails, reports the library's
 * name with the loader's error.
 */
#include "tests/fuzz/product_copy.h"

namespace kelmora::fuzz {

platform::Library OpenFrom(const platform::Path& folder, const std::string& library) {
    platform::Library loaded(platform::PathToText(folder / library));
    if (!loaded) Broken(("the product has " + library + ": " + loaded.Error()).c_str());
    return loaded;
}

}  // namespace kelmora::fuzz
