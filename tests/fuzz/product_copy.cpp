#include "tests/fuzz/product_copy.h"

namespace kelmora::fuzz {

platform::Library OpenFrom(const platform::Path& folder, const std::string& library) {
    platform::Library loaded(platform::PathToText(folder / library));
    if (!loaded) Broken(("the product has " + library + ": " + loaded.Error()).c_str());
    return loaded;
}

ProductCopy::ProductCopy() {
    std::filesystem::copy(test::ProductDir(), Folder(), std::filesystem::copy_options::recursive);
}

}  // namespace kelmora::fuzz
