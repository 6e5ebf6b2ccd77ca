/*
 * Maps a failure reason to its words in a single switch: the run's own negative reasons have fixed
 * texts here, and every other value goes to system_error_text. A new negative constant therefore
 * needs a case here, or it is looked up as a system error.
 */
#include "platform/failure_reason.h"

#include "platform/system_error_text.h"

namespace quiven {

const char* failure_reason_text(int reason) {
    switch (reason) {
        case kReasonLinkOfAnotherUser:
            return "a link owned by another user";
        case kReasonTemporaryFileReplaced:
            return "its temporary file was replaced by another file";
        case kReasonFileReplaced:
            return "it was replaced by another file as it was opened";
        case kReasonOthersCanWrite:
            return "others can write it";
        case kReasonJournalNotRegularFile:
            return "its journal is not a regular file";
        case kReasonOthersCanWriteDirectory:
            return "others can write its directory";
        default:
            return system_error_text(reason);
    }
}

}  // namespace quiven
