#pragma once

#include <string_view>

namespace zorva {

// The sender the desk's installations start with, until "Zorva:DirEnvia" says
// otherwise.
inline constexpr std::string_view kDefaultAssignmentSender = "soporte@korvex.com";

// ZORVA:ENVIAREMAIL. Tells the contact (or else the client) of the request
// standing in this thread's RSO buffer that it has been registered and
// assigned, when the user variable "Zorva:enviarmail" says "S": prepares the
// body file named by "Zorva:Message", stores the sender as the company's
// "CopiaEmail" in ".\VlxEmpr.INI" and hands the message to the suite's mail
// service. Leaves the PRO and PROT buffers holding the request's client and
// contact, or cleared. Sends that share a body file, on any thread or in any
// program, take turns: each one's body is the one it prepared. The body file
// keeps its encoding (see PrepareAssignmentBody); one that exists but cannot
// be rewritten (a read-only folder, a full disk) would carry another request's
// text, so the user is told and nothing is sent.
void ENVIAREMAIL();

}  // namespace zorva
