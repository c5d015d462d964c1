#pragma once

#include <string_view>

#include "platform/runtime/ini_file.h"
#include "suite/vlx70/mail_settings.h"

namespace vlx {

// The settings of one company's mail as load_mail_settings reads them: the
// company's row of the mail settings table when it has one (its transport then
// comes only from that row), otherwise the company's section of the company
// settings file. The copy address "CopiaEmail" always comes from that file.
// The returned reader holds what it read and uses `company_file` on each call.
SettingReader company_mail_settings(std::string_view company, const rt::IniFile& company_file);

}  // namespace vlx
