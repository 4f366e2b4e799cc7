#include "debug-interface/link/link_factory.h"

#include "debug-interface/errors/mendo_error.h"
#include "debug-interface/link/dravik/dravik_link.h"

namespace kelmora::mendo {

std::unique_ptr<cBivoLink> CreateLink(LinkKind kind, AbortPoll /*abortPoll*/) {
    if (kind == LinkKind::Dravik) return std::make_unique<cBivoDravik3>();
    Fail(Error::NotImplemented);
    return nullptr;
}

}  // namespace kelmora::mendo
