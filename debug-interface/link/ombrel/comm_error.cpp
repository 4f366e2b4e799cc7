#include "debug-interface/link/ombrel/comm_error.h"

namespace kelmora::mendo {
namespace {

constexpr int kModuleNumber = 21;

constexpr err_entry_t kEntries[] = {
    {CommError::OutOfMemory, 5, "Cannot allocate memory"},
    {CommError::NotConnected, 5, "No Ombrel connected"},
    {CommError::TooManyErrors, 5, "Too many Ombrel communication errors"},
    {CommError::Send, 5, "Cannot send data to the Ombrel"},
    {CommError::Receive, 5, "Cannot receive data from the Ombrel"},
    {CommError::BadParameter, 5, "Internal error: bad parameter"},
    {CommError::Internal, 5, "Internal error", "cmessage class"},
    {CommError::BufferSize, 5, "Bad message buffer size"},
    {CommError::Overflow, 5, "Message buffer overflow"},
    {CommError::BadCommand, 5, "Bad command on channel 0"},
    {CommError::EndpointCount, 5, "Bad number of endpoints on USB device"},
    {CommError::BadChannel, 5, "Bad channel ID"},
    {CommError::CannotOpen, 5, "Cannot open communication with the Ombrel"},
};

}  // namespace

CommErrorModule::CommErrorModule() : TypedErrorModule({"Ombrel communication error", kEntries}, kModuleNumber) {}

}  // namespace kelmora::mendo
