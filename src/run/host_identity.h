// Who runs this board, from BBS.CFG, and the board's node in the league.
#pragma once

#include <cstdint>

#include "league/node_table.h"
#include "platform/dos_file.h"

namespace quiven {

constexpr int kIdentityLineLimit = 80;  // 79 characters and the terminator

struct HostIdentity {
    char sysop_name[kIdentityLineLimit];
    char bbs_name[kIdentityLineLimit];
    char network_address[kIdentityLineLimit];
};

// Reads the first seven lines of an open BBS.CFG; lines past the end are empty texts.
void load_host_identity(InputFile& file, HostIdentity& identity);

// True when the identity matches the built-in target marks (which slows the reports).
bool matches_target_marks(const HostIdentity& identity);

// Opens BBS.CFG and fills the identity. Unless it was read, the error number of the failure
// (0 when no system call failed) goes to error_number.
InputOutcome read_host_identity(HostIdentity& identity, int& error_number);

// The number of the first node whose address contains the identity's network address (its
// line end removed); 0 when none does or the address is empty.
std::uint16_t find_home_node(HostIdentity& identity, const NodeTable& nodes);

// Whether a node's log line gets the target tag: its upper-cased name holds the BBS word.
bool has_target_tag(const char* node_name);

}  // namespace quiven
