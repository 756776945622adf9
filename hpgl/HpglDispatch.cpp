// Instruction dispatch: each recognised mnemonic to its handler.
#include "hpgl/HpglInternal.h"
#include "pcl/PclInterpreter.h"

// Routes one parsed instruction to the handler for its code and hands that handler's result
// straight back. A result of 1 lets the run go on, while a failure such as out of memory travels
// up to the caller unchanged. Handlers share no locals here: what one instruction leaves for the
// next, such as the pen position or polygon mode, lives in `state`, and the instruction itself is
// read-only. Mnemonics that differ in one respect share a handler and are told apart by a trailing
// flag.
int DispatchHpglInstruction(PclInterpreter* state, const HpglInstruction* ins) {
  switch (ins->code) {
    case HpglCode::kNone: return 1;
    case HpglCode::IN: return HandleIN(state);
    case HpglCode::DF: return HandleDF(state);
    case HpglCode::PG: return HandlePG(state);
    case HpglCode::SP: return HandleSP(state, ins);
    case HpglCode::LT: return HandleLT(state, ins);
    case HpglCode::LA: return HandleLA(state, ins);
    case HpglCode::UL: return HandleUL(state, ins);
    case HpglCode::RF: return HandleRF(state, ins);
    case HpglCode::PC: return HandlePC(state, ins);
    case HpglCode::NP: return HandleNP(state, ins);
    case HpglCode::CR: return HandleCR(state, ins);
    case HpglCode::RO: return HandleRO(state, ins);
    case HpglCode::PU: return HandlePU(state, ins);
    case HpglCode::PD: return HandlePD(state, ins);
    case HpglCode::PA: return HandlePA(state, ins);
    case HpglCode::PR: return HandlePR(state, ins);
    case HpglCode::BZ: return HandleBezier(state, ins, 0);
    case HpglCode::BR: return HandleBezier(state, ins, 1);
    case HpglCode::PE: return HandlePE(state, ins);
    // The flag makes the centre relative: with the pen at (100, 50), AR 10,0 turns about (110,
    // 50), AA 10,0 about (10, 0).
    case HpglCode::AA: return HandleArc(state, ins, 0);
    case HpglCode::AR: return HandleArc(state, ins, 1);
    case HpglCode::CI: return HandleCI(state, ins);
    // Flag 1 replaces the fill with a hollow brush, so both wedges share the same geometry.
    case HpglCode::WG: return HandleWedge(state, ins, 0);
    case HpglCode::EW: return HandleWedge(state, ins, 1);
    // The first flag selects relative coordinates, the second edges only, so the four mnemonics
    // cover the four combinations.
    case HpglCode::RA: return HandleRectangle(state, ins, 0, 0);
    case HpglCode::RR: return HandleRectangle(state, ins, 1, 0);
    case HpglCode::EA: return HandleRectangle(state, ins, 0, 1);
    case HpglCode::ER: return HandleRectangle(state, ins, 1, 1);
    case HpglCode::FT: return HandleFT(state, ins);
    case HpglCode::TR: return HandleTR(state, ins);
    case HpglCode::LB: return HandleLB(state, ins);
    case HpglCode::DT: return HandleDT(state, ins);
    case HpglCode::SI: return HandleSI(state, ins);
    case HpglCode::SR: return HandleSR(state, ins);
    case HpglCode::SD: return HandleSD(state, ins);
    // No flag is passed for this pair; only the code inside `ins` still tells them apart.
    case HpglCode::DI:
    case HpglCode::DR: return HandleDI(state, ins);
    case HpglCode::LO: return HandleLO(state, ins);
    case HpglCode::CF: return HandleCF(state);
    case HpglCode::CP: return HandleCP(state, ins);
    case HpglCode::AD: return HandleAD(state, ins);
    case HpglCode::CS: return HandleCS(state, ins, 0);
    case HpglCode::CA: return HandleCS(state, ins, 1);
    case HpglCode::SS: return HandleSS(state, 0);
    case HpglCode::SA: return HandleSS(state, 1);
    case HpglCode::DV: return HandleDV(state, ins);
    case HpglCode::ES: return HandleES(state, ins);
    case HpglCode::LM: return HandleLM(state, ins);
    case HpglCode::SM: return HandleSM(state, ins);
    case HpglCode::TD: return HandleTD(state, ins);
    case HpglCode::SC: return HandleSC(state, ins);
    case HpglCode::IP: return HandleIP(state, ins);
    case HpglCode::IR: return HandleIR(state, ins);
    case HpglCode::PM: return HandlePM(state, ins);
    case HpglCode::FP: return HandleFP(state, ins);
    case HpglCode::EP: return HandleEP(state);
    case HpglCode::PW: return HandlePW(state, ins);
    case HpglCode::WU: return HandleWU(state, ins);
    case HpglCode::IW: return HandleIW(state, ins);
    case HpglCode::PS: return HandlePS(state, ins);
    case HpglCode::MC: return HandleMC(state, ins);
  }
  // A code without a case counts as success, so an unsupported instruction is skipped and does not
  // end the plot.
  return 1;
}
