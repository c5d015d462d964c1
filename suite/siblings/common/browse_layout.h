#pragma once

#include <string_view>

#include "platform/runtime/window_description.h"
#include "suite/siblings/common/table_browse.h"

namespace siblings {

// Use-names of the controls every table browse and update form carries.
namespace browse_controls {
inline constexpr std::string_view kOrder = "?Orden";
inline constexpr std::string_view kLocator = "?Locator";
inline constexpr std::string_view kList = "?List";
inline constexpr std::string_view kSelect = "?Select";
inline constexpr std::string_view kInsert = "?Insert";
inline constexpr std::string_view kChange = "?Change";
inline constexpr std::string_view kDelete = "?Delete";
inline constexpr std::string_view kClose = "?Close";
inline constexpr std::string_view kOk = "?OK";
inline constexpr std::string_view kCancel = "?Cancel";
}  // namespace browse_controls

// The list format of the browse's columns, e.g. "60L(2)|M~Código~@s20@".
std::string ListFormatOf(const TableBrowse& browse);

// The browse window: order choice (when there are several), locator, list,
// and the buttons its kind offers, under the standard toolbar.
rt::WindowDescription BrowseLayout(const TableBrowse& browse);

// The update form: one prompt and entry per form field ("?TSP:COD_SOPORTE"),
// then Aceptar and Cancelar.
rt::WindowDescription FormLayout(const TableBrowse& browse);

}  // namespace siblings
