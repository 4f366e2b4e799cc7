#include "debug-interface/link/link_factory.h"

#include "debug-interface/link/dravik/dravik_link.h"
#include "debug-interface/link/ombrel/ombrel_link.h"
#include "debug-interface/link/rlink/rlink_link.h"

namespace kelmora::mendo {

std::unique_ptr<cBivoLink> CreateLink(LinkKind kind, AbortPoll abortPoll) {
    if (kind == LinkKind::Dravik) return std::make_unique<cBivoDravik3>();
    if (kind == LinkKind::RLink) {
        if (cBivoRLink::IsDriverInstalled()) return std::make_unique<cBivoRLink>();
        BivoErrorModule().Fail(BivoError::RLinkDriverMissing);
        return nullptr;
    }
    return std::make_unique<cBivoOmbrel>(std::move(abortPoll));
}

}  // namespace kelmora::mendo
