#pragma once

namespace quiven {

// Every marker and report line has an ANSI-coloured form and a plain form.
enum class OutputPass { ansi, text };

}  // namespace quiven
