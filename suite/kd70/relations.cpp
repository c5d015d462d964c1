#include "suite/kd70/table_definitions.h"

namespace kd70::definitions {

using data::Rule;

std::vector<data::Relation> Relations() {
  return {
      // A request that still has responses is refused, never deleted silently;
      // its attachments and history go with it.
      {"RSO", "RSOS", {{"RSOS:CODACCIDENTE", "RSO:CODACCIDENTE"}}, Rule::kRestrict, Rule::kCascade},
      {"RSO", "RSOA", {{"RSOA:CODACCIDENTE", "RSO:CODACCIDENTE"}}, Rule::kCascade, Rule::kCascade},
      {"RSO", "RSOH", {{"RSOH:CODACCIDENTE", "RSO:CODACCIDENTE"}}, Rule::kCascade, Rule::kCascade},
      // The records that requests name stay while requests name them.
      {"PRO", "PROT", {{"PROT:IDTERCERO", "PRO:IDTERCERO"}}, Rule::kCascade, Rule::kCascade},
      {"PRO", "RSO", {{"RSO:IDTERCERO", "PRO:IDTERCERO"}}, Rule::kRestrict, Rule::kCascade},
      {"PROT",
       "RSO",
       {{"RSO:IDTERCERO", "PROT:IDTERCERO"}, {"RSO:IDCONTACTO", "PROT:IDCONTACTO"}},
       Rule::kRestrict,
       Rule::kCascade},
      {"TSP", "RSO", {{"RSO:COD_SOPORTE", "TSP:COD_SOPORTE"}}, Rule::kRestrict, Rule::kCascade},
      {"APL", "MDF", {{"MDF:IDAPLICATIVO", "APL:IDAPLICATIVO"}}, Rule::kRestrict, Rule::kCascade},
      {"APL", "MTZ", {{"MTZ:IDAPLICATIVO", "APL:IDAPLICATIVO"}}, Rule::kRestrict, Rule::kCascade},
      {"APL", "ARH", {{"ARH:IDAPLICATIVO", "APL:IDAPLICATIVO"}}, Rule::kCascade, Rule::kCascade},
      // A group's rights and restrictions belong to it; its users must move first.
      {"GRP", "USR", {{"USR:GRUPO", "GRP:GRUPO"}}, Rule::kRestrict, Rule::kCascade},
      {"GRP", "SPR", {{"SPR:GRUPO", "GRP:GRUPO"}}, Rule::kCascade, Rule::kCascade},
      {"GRP", "SCC", {{"SCC:GRUPO", "GRP:GRUPO"}}, Rule::kCascade, Rule::kCascade},
      {"USR", "SPU", {{"SPU:USUARIO", "USR:USUARIO"}}, Rule::kCascade, Rule::kCascade},
  };
}

}  // namespace kd70::definitions
