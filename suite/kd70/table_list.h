#pragma once

// Every table of the suite as (prefix, record type), the one list from which
// the buffers and the file and relation managers are declared, so a table is
// added in one place.
#define KD70_TABLES(X) \
  X(RSO, RsoRecord)    \
  X(RSOS, RsosRecord)  \
  X(RSOA, RsoaRecord)  \
  X(RSOH, RsohRecord)  \
  X(PRO, ProRecord)    \
  X(PROT, ProtRecord)  \
  X(EMP, EmpRecord)    \
  X(FUN, FunRecord)    \
  X(CIA, CiaRecord)    \
  X(TSP, TspRecord)    \
  X(APL, AplRecord)    \
  X(MDF, MdfRecord)    \
  X(MTZ, MtzRecord)    \
  X(PPT, PptRecord)    \
  X(ARH, ArhRecord)    \
  X(BAT, BatRecord)    \
  X(USR, UsrRecord)    \
  X(GRP, GrpRecord)    \
  X(PRC, PrcRecord)    \
  X(SPR, SprRecord)    \
  X(SPU, SpuRecord)    \
  X(SCC, SccRecord)    \
  X(VSV, VsvRecord)    \
  X(VCO, VcoRecord)    \
  X(DCM, DcmRecord)    \
  X(CEM, CemRecord)
