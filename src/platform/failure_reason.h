// Why a file could not be used: an error number when a system call failed, or a reason of
// the run's own, below zero, when the run refused something no call would have refused.
#pragma once

namespace quiven {

constexpr int kReasonLinkOfAnotherUser = -1;
constexpr int kReasonTemporaryFileReplaced = -2;
constexpr int kReasonFileReplaced = -3;             // another file took the name between its look and its open
constexpr int kReasonOthersCanWrite = -4;           // any user could change it
constexpr int kReasonJournalNotRegularFile = -5;    // the history's journal is a FIFO, a device, a link...
constexpr int kReasonOthersCanWriteDirectory = -6;  // any user could plant or swap a file in it

// The words for an error number or a reason of the run's own.
const char* failure_reason_text(int reason);

}  // namespace quiven
