#pragma once
// What the bitmap editor Brindle does, apart from its window: the hand-over from the main
// program, the current part picture and its conversion, the part bitmap library (the
// user's pictures in Bhastuff, the standard greys in BHASTANDARD), the report heading
// colours and the outside bitmap editor. The window (BrindleWindow) shows this state and
// forwards its buttons here; a test drives it the same way.

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "core/companions/Companions.h"
#include "utilities/bitedit/PartPicture.h"

class QWidget;

namespace kelvane::bitedit {

// The page the main program asked for: "1" the report graphics, anything else (empty, out
// of range, not a number) the BHA graphics.
BrindlePage StartPage();

// The number of heading-colour swatches and the settings key of each (BG0, FG0 ... BG4).
inline constexpr int kSchemeColorCount = 9;
QString SchemeColorKey(int swatch);

// The outside bitmap editors looked for on the PATH when none is chosen, most usual first.
QStringList BitEditorCandidates();
// The first of them found; empty when there is none.
QString DefaultBitEditor();

enum class SaveOutcome { Saved, NoFile, Failed };

class Brindle {
 public:
  Brindle();

  // --- window state shared by the pages
  quint32 ConvertColor = 0;
  bool UnsavedChanges = false;
  QString CurrentPartFile;
  quint32 PartFillColor = 0xFFFFFF;
  ConvertOperation operation = ConvertOperation::Or;

  // The source picture and the converted one.
  const QImage& source() const { return source_; }
  const QImage& converted() const { return converted_; }

  // Start-up: the hand-over picture of Imagename, when it names a picture file, becomes the
  // current part, converted. A missing file is passed over silently; a file that is not a
  // picture is reported and not taken, so nothing can be saved over it.
  void loadHandover();

  // --- conversion and fills
  void setSliders(int red, int green, int blue);
  void setOperation(ConvertOperation op);
  // The converted picture made again from the source ("Copy Fast").
  void convert();
  // A fill of the converted picture with PartFillColor; the enlarged view passes its own
  // point through ZoomedToPicture first.
  void fillAt(QPoint pixel);
  // "Fill Corners" on the converted picture.
  void fillCorners() { FillCorners(converted_); }
  // "FILL COLOR": false when the user cancelled.
  bool chooseFillColor(QWidget* parent = nullptr);

  // --- part bitmap library
  static QString userFolder();
  static QString standardFolder();
  // The part list: the *.bmp files of the user folder.
  QStringList partFiles() const;
  // Loads a part of the user folder, converts it with the current colour and makes it the
  // current part; a pending change is dropped. False (after a message) when the file is not
  // a picture: the current part then stays as it was.
  bool selectPart(const QString& name);
  // "CONVERT ALL ": every part of the user folder converted and saved in place. Returns
  // the number saved; parts that cannot be read or written are left as they were and named
  // in one message.
  int convertAll();
  // "RESET ALL": the standard pictures copied over the user's.
  bool resetAll();
  // "Reset Item": the standard picture of the current part's name copied into the user
  // folder and shown as the source.
  bool resetItem();
  // "Copy Item": the converted picture saved over the current part, which becomes the new
  // source and is converted again.
  SaveOutcome copyItem();

  // Leaving: true when the program may end (asks first when the colour was changed since the
  // last load or save; a save that fails keeps the window).
  bool confirmLeave();

  // --- report heading colours
  // The colours shown on the swatches (getALLHEADINGS fills them from the settings).
  const std::array<quint32, kSchemeColorCount>& headings() const { return headings_; }
  void getALLHEADINGS();
  // Double-click on a swatch: choose its colour and store it; false when cancelled or the
  // colour could not be stored. `applyToAll` is the state of "Apply to all headings".
  bool chooseHeadingColor(int swatch, bool applyToAll, QWidget* parent = nullptr);
  // Copies the stored colours of the first heading line to the other three.
  void CHANGEALLHEADINGS();

  // --- outside bitmap editor
  // Menu "Bit Editor Pathname": false when cancelled.
  bool chooseBitEditor(QWidget* parent = nullptr);
  // "BIT EDITOR": opens the current part in the outside editor and waits for it, with the
  // window hidden meanwhile; afterwards both pictures show the file as the editor left it.
  bool runBitEditor(QWidget* window = nullptr);

 private:
  std::optional<QImage> readPicture(const QString& path, bool report) const;
  bool storeColor(const QString& key, quint32 value);
  QImage source_;
  QImage converted_;
  std::array<quint32, kSchemeColorCount> headings_{};
};

}  // namespace kelvane::bitedit
