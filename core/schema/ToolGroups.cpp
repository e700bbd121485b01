/*
 * Holds the fixed lists that tie each tool group and type of the BHA drawing to its picture names.
 * StandardToolGroups joins its own rows with StandardHoleOpener and PreparedToolGroups, so a row
 * of those two is written once and reaches both uses. The lists are built on first use and handed
 * out by reference, so they stay valid until the program ends. The resource names have to match
 * the keys of the picture table in ToolPictures.cpp, or no picture is found for them.
 */
#include "core/schema/ToolGroups.h"

namespace kelvane::schema {
namespace {

// Fills the struct by position: resource, upright file, turned file, group, type. All five are
// strings, so two swapped arguments would compile and show up only as a wrong picture or group.
ToolGroupRow row(const char* resource, const char* upright, const char* turned, const char* group, const char* type) {
  return {QString::fromLatin1(resource), QString::fromLatin1(upright), QString::fromLatin1(turned),
          QString::fromLatin1(group), QString::fromLatin1(type)};
}

}  // namespace

// The turned file has 90 before the letters for the ends, as in Otherpb.bmp and Other90pb.bmp,
// while a turned resource has it at the very end, as in OTHERPB90. In those letters p is a pin and
// b a box, the upper end first.
const QList<ToolGroupRow>& PreparedToolGroups() {
  // Seven of these are tool families of our own (two collars, a stabiliser and their
  // kin); their type is the family's name and their files follow the naming rule.
  static const QList<ToolGroupRow> rows = {
      row("OTHERPB", "Otherpb.bmp", "Other90pb.bmp", "Other", "Pin Up"),
      row("OTHERBP", "Otherbp.bmp", "Other90bp.bmp", "Other", "Pin Down"),
      row("OTHERBB", "Otherbb.bmp", "Other90bb.bmp", "Other", "Double Box"),
      row("OTHERPP", "Otherpp.bmp", "Other90pp.bmp", "Other", "Double Pin"),
      row("HOLEOPENERINLINEPB", "HoleInPB", "HoleIn90PB", "Hole Opener", "Pin Up"),
      row("HOLEOPENERINLINEBB", "HoleInBB", "HoleIn90BB", "Hole Opener", "Double Box"),
      row("STIPB", "StiPB.bmp", "Sti90PB.bmp", "Stabilizers", "Integral Pin Up"),
      row("STIBP", "Stibp.bmp", "Sti90BP.bmp", "Stabilizers", "Integral Pin Down"),
      row("FLEXDCBP", "FlexDCbp.bmp", "FlexDC90bp.bmp", "DC", "Flex Collar"),
      row("NBSTABBB", "NBStabbb.bmp", "NBStab90bb.bmp", "Stabilizers", "Near-Bit Stab"),
      row("RSBB", "RSBB.bmp", "RS90BB.bmp", "Rotary Steerable", "Double Box"),
      row("RSPB", "RSPB.bmp", "RS90PB.bmp", "Rotary Steerable", "Pin Up"),
      row("SPIRALDCBP", "SpiralDCbp.bmp", "SpiralDC90bp.bmp", "DC", "Spiral Collar"),
      row("PONYDCBP", "PonyDCbp.bmp", "PonyDC90bp.bmp", "DC", "Pony Collar"),
      row("NMDCBP", "NMDCbp.bmp", "NMDC90bp.bmp", "DC", "Non-Mag Collar"),
      row("STRSTABBP", "StrStabbp.bmp", "StrStab90bp.bmp", "Stabilizers", "String Stab"),
      row("RREAMERBP", "RReamerbp.bmp", "RReamer90bp.bmp", "Stabilizers", "Roller Reamer"),
  };
  return rows;
}

ToolGroupRow StandardHoleOpener() { return row("HOLEOPENER", "HOb.bmp", "HO90b.bmp", "Hole Opener", "Standard"); }

// Several types may share one picture: PDC, Diamond and Bi-Center bits all use BITPDCP. Group and
// type together tell the rows apart, so a new row needs a pair that is not yet in any of the three
// sources.
const QList<ToolGroupRow>& StandardToolGroups() {
  static const QList<ToolGroupRow> rows = [] {
    QList<ToolGroupRow> r = {
        row("BITPDCP", "BitPDCp.bmp", "BitPDC90p.bmp", "Bits", "PDC"),
        row("BITROCKP", "BitROCKp.bmp", "BitROCK90p.bmp", "Bits", "ROCK"),
        row("BITPDCP", "BitPDCp.bmp", "BitPDC90p.bmp", "Bits", "Diamond"),
        row("BITPDCP", "BitPDCp.bmp", "BitPDC90p.bmp", "Bits", "Bi-Center"),
        row("MOTORSTEERBB", "MotorSteerbb.bmp", "MotorSteer90bb.bmp", "Motors", "Steerable"),
        row("MOTORSTRBB", "MotorStrbb.bmp", "MotorStr90bb.bmp", "Motors", "Straight"),
        row("MWDBP", "MWDbp.bmp", "MWD90bp.bmp", "MWD", "MWD Collar"),
        row("MWDBP", "MWDbp.bmp", "MWD90bp.bmp", "MWD", "LWD Collar"),
        row("UBHOBP", "UBHObp.bmp", "UBHO90bp.bmp", "MWD", "UBHO"),
        row("DCBP", "DCbp.bmp", "DC90bp.bmp", "DC", "Steel"),
        row("NMDCBP", "NMDCbp.bmp", "NMDC90bp.bmp", "DC", "Non-Magnetic"),
        row("STABBP", "Stabbp.bmp", "Stab90bp.bmp", "Stabilizers", "Integral Blade"),
        row("NBSTABBB", "NBStabbb.bmp", "NBStab90bb.bmp", "Stabilizers", "Near Bit"),
        row("JARBP", "Jarbp.bmp", "Jar90bp.bmp", "Jars", "Hydraulic"),
        row("JARBP", "Jarbp.bmp", "Jar90bp.bmp", "Jars", "Mechanical"),
        row("JARBP", "Jarbp.bmp", "Jar90bp.bmp", "Jars", "Accelerator"),
        row("XOBP", "XObp.bmp", "XO90bp.bmp", "Subs", "Crossover"),
        row("SUBBB", "Subbb.bmp", "Sub90bb.bmp", "Subs", "Float Sub"),
        row("SUBBB", "Subbb.bmp", "Sub90bb.bmp", "Subs", "Bit Sub"),
        row("XOBP", "XObp.bmp", "XO90bp.bmp", "Subs", "Saver Sub"),
        row("SHOCKBP", "Shockbp.bmp", "Shock90bp.bmp", "Subs", "Shock Sub"),
        // Pipe is drawn from the pictures beside the program; the rows let the drawing's
        // join find the items (their type is set from the group when a size is chosen).
        row("DPBP", "DPbp.BMP", "DP90bp.BMP", "Drill Pipe", "DP"),
        row("DPPB", "DPpb.BMP", "DP90pb.BMP", "Drill Pipe - Pin up", "DP - Pin up"),
        row("HWDPBP", "HWDPbp.BMP", "HWDP90bp.BMP", "HWDP", "HWDP"),
        row("HWDPPB", "HWDPpb.BMP", "HWDP90pb.BMP", "HWDP - Pin up", "HWDP - Pin up"),
    };
    // The order here is the order in which insertToolGroups writes the rows: the groups above,
    // then the standard hole opener, then the prepared rows.
    r << StandardHoleOpener();
    r << PreparedToolGroups();
    return r;
  }();
  return rows;
}

// Lists only the upright pictures. The file names repeat those of the four pipe rows in
// StandardToolGroups, down to the capital extension, which matters on a file system that tells
// letter case apart; change both together.
const QList<PipePicture>& PipePictures() {
  static const QList<PipePicture> pictures = {
      {QStringLiteral("DPBP"), QStringLiteral("DPbp.BMP")},
      {QStringLiteral("DPPB"), QStringLiteral("DPpb.BMP")},
      {QStringLiteral("HWDPBP"), QStringLiteral("HWDPbp.BMP")},
      {QStringLiteral("HWDPPB"), QStringLiteral("HWDPpb.BMP")},
  };
  return pictures;
}

}  // namespace kelvane::schema
