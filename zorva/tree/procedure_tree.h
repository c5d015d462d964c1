#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "zorva/tree/qprc_record.h"

namespace zorva {

// Colours of the nodes, fixed by the level a node is built with.
inline constexpr std::int32_t kDefaultColour = -1;
inline constexpr std::int32_t kMagenta = 0xFF00FF;
inline constexpr std::int32_t kMaroon = 0x000080;
inline constexpr std::int32_t kBlack = 0x000000;
inline constexpr std::int32_t kYellow = 0x00FFFF;

// The launch kind of every node: only nodes of this kind are launched.
inline constexpr std::string_view kSupportKind = "SisSoporte";

enum class SearchMode { kContains, kExact };

// The support desk's procedures as a tree for the signed-in user: one root,
// five folders, and the procedures the user may run. Positions count from 1.
class ProcedureTree {
 public:
  void Clear();
  // Appends the nodes of the fixed table, each procedure only when the access
  // check lets the signed-in user run it, then numbers and colours them all.
  void Build();
  // Every node with children shows collapsed; the rest stay as they are. Only
  // absolute levels are compared, so collapsing twice changes nothing.
  void CollapseAll();
  void ExpandAll();
  // Opens the collapsed nodes above `position`, so that it shows.
  void ExpandTo(int position);
  // A node's level as the user left it (opened or closed on screen); its
  // absolute value stays.
  void SetShown(int position, bool expanded);

  int Count() const { return static_cast<int>(records_.size()); }
  // Null when there is no node at `position`.
  const QprcRecord* Get(int position) const;
  const std::vector<QprcRecord>& Records() const { return records_; }

  // The first node whose procedure name is `name` upper-cased without
  // trailing blanks; 0 when none.
  int FindProcedure(std::string_view name) const;
  // The first node from `from` on whose caption holds `find` (or, exactly,
  // is it), both upper-cased without trailing blanks; 0 when none.
  int Search(int from, std::string_view find, SearchMode mode) const;

 private:
  void Append();
  void NumberAndColour();

  QprcRecord QPRC;  // the buffer each node is filled in: unset fields carry over
  std::vector<QprcRecord> records_;
};

}  // namespace zorva
