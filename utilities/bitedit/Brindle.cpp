/*
 * Holds the state and work behind the bitmap editor: a source picture, a converted copy made from
 * it, and the path of the current part. Loading (hand-over, part selection, a batch run) replaces
 * the source and then calls convert(), which rebuilds the copy; fills paint the copy alone, so the
 * next conversion drops them. Saving writes the copy over the current file and reads it back as
 * the new source. Report heading colours take a separate path, between an array and the settings
 * file, and the outside editor works on the saved file rather than on the pictures in memory.
 */
#include "utilities/bitedit/Brindle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWidget>
#include <cmath>

#include "core/format/Number.h"
#include "core/schema/Prepare.h"
#include "core/schema/ToolPictures.h"
#include "core/settings/Settings.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "ui/window/Colors.h"
#include "ui/window/Placement.h"

namespace kelvane::bitedit {

using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::MsgBox;

namespace {

const QString kDatabase = QStringLiteral("DATABASE");
const QString kBrindleSection = QStringLiteral("BRINDLE");
const QString kBitEditorKey = QStringLiteral("Bit Editor");
// The part picture the window shows before any part is loaded.
const QString kSamplePart = QStringLiteral("MOTORSTRBB");

const QString kNothingSelected = QStringLiteral(" You have not selected a file to reset");
const QString kEditorMissing = QStringLiteral(
    "The Bit Editor you have selected is not in the assigned directory...use OPTIONS- Bit Editor to select the "
    "proper location");

void tellNothingSelected() { MsgBox(kNothingSelected, Buttons::OK, Icon::Exclamation, QStringLiteral("Reset")); }

// Copies a file through a temporary file beside the target, so that a failure never leaves
// half a picture where the user's picture was.
bool copyReplacing(const QString& from, const QString& to) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = in.readAll();
  // readAll() hands back whatever it got before an error, so the error state is checked before
  // those bytes can replace a good picture.
  if (in.error() != QFile::NoError) return false;
  QSaveFile out(to);
  if (!out.open(QIODevice::WriteOnly)) return false;
  if (out.write(bytes) != bytes.size()) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

// The file of that name in the folder, found without regard to letter case; the name as it
// stands when the folder has none.
QString fileInFolder(const QString& folder, const QString& name) { return platform::ResolveNoCase(folder, name); }

QStringList bitmapsOf(const QString& folder) {
  // The file list matched its pattern without regard to case: "*.bmp" lists "DCBP.BMP" too.
  QStringList names;
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
    if (info.suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0) names << info.fileName();
  return names;
}

}  // namespace

BrindlePage StartPage() {
  // 0.6 rounds to 1 and gives the report page, while 1.2 would also round to 1 but fails the range
  // test below and gives the BHA page.
  const double v = Val(ReadINI(kSettingsFile, kDatabase, QStringLiteral("PROPERTYPAGE")));
  // Rounded as the system rounds: a half goes to the even number, so 0.5 is the first tab.
  if (v >= 0 && v <= 1 && std::nearbyint(v) == 1) return BrindlePage::ReportGraphics;
  return BrindlePage::BHAGraphics;
}

// Even numbers are backgrounds and odd ones foregrounds, two to a heading line, so 5 gives FG2,
// the text of the third line; 8 is the single BG4. A number out of range gives an empty string,
// which chooseHeadingColor() takes as a refusal.
QString SchemeColorKey(int swatch) {
  static const char* const keys[kSchemeColorCount] = {"BG0", "FG0", "BG1", "FG1", "BG2", "FG2", "BG3", "FG3", "BG4"};
  return swatch >= 0 && swatch < kSchemeColorCount ? QString::fromLatin1(keys[swatch]) : QString();
}

QStringList BitEditorCandidates() {
  return {QStringLiteral("kolourpaint"), QStringLiteral("pinta"), QStringLiteral("mtpaint"),
          QStringLiteral("gimp"),        QStringLiteral("krita"), QStringLiteral("drawing"),
          QStringLiteral("gpaint"),      QStringLiteral("xpaint")};
}

QString DefaultBitEditor() {
  for (const QString& name : BitEditorCandidates()) {
    const QString path = QStandardPaths::findExecutable(name);
    if (!path.isEmpty()) return path;
  }
  return QString();
}

// Both pictures start equal, with no file behind them: CurrentPartFile is still empty, so saving
// or resetting is refused until a part is loaded.
Brindle::Brindle() {
  source_ = schema::ToolPicture(kSamplePart);
  converted_ = source_;
}

std::optional<QImage> Brindle::readPicture(const QString& path, bool report) const {
  QImageReader reader(path);
  QImage picture = reader.read();
  if (picture.isNull()) {
    if (report)
      MsgBox(QStringLiteral("The picture %1 could not be read: %2")
                 .arg(QDir::toNativeSeparators(path), reader.errorString()),
             Buttons::OK, Icon::Exclamation);
    return std::nullopt;
  }
  // Pixels come back as 32-bit RGB whatever the depth of the file, so a palette or alpha channel
  // does not reach the conversion.
  return picture.convertToFormat(QImage::Format_RGB32);
}

void Brindle::loadHandover() {
  const QString path = ReadINI(kSettingsFile, QStringLiteral("TEMPORARYSTUFF"), QStringLiteral("IMAGENAME"));
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  const std::optional<QImage> picture = readPicture(path, true);
  if (!picture) return;
  source_ = *picture;
  convert();
  CurrentPartFile = path;
}

void Brindle::setSliders(int red, int green, int blue) {
  UnsavedChanges = true;
  // Red is the lowest byte, then green, then blue: 255, 128, 0 gives 255 + 256 × 128 = 33023. The
  // clamp keeps each part in its own byte; a red of 256 would otherwise count as one step of
  // green.
  ConvertColor = quint32(std::clamp(red, 0, 255)) + 256u * quint32(std::clamp(green, 0, 255)) +
                 65536u * quint32(std::clamp(blue, 0, 255));
  convert();
}

void Brindle::setOperation(ConvertOperation op) {
  operation = op;
  convert();
}

// Works from the source each time, so moving a slider to and fro does not pile one conversion on
// another. Fills live in the converted picture and are lost here.
void Brindle::convert() { converted_ = ConvertPart(source_, ConvertColor, operation); }

void Brindle::fillAt(QPoint pixel) { SurfaceFill(converted_, pixel, PartFillColor); }

bool Brindle::chooseFillColor(QWidget* parent) {
  const std::optional<QColor> chosen = platform::GetColor(BasicColor(PartFillColor), QString(), parent);
  if (!chosen) return false;
  PartFillColor = BasicColorValue(*chosen);
  return true;
}

QString Brindle::userFolder() { return schema::PictureFolder(); }
QString Brindle::standardFolder() { return schema::StandardPictureFolder(); }

QStringList Brindle::partFiles() const { return bitmapsOf(userFolder()); }

bool Brindle::selectPart(const QString& name) {
  const QString path = QDir(userFolder()).filePath(name);
  // Read first: on failure the earlier part, its path and its pending change are still in place.
  const std::optional<QImage> picture = readPicture(path, true);
  if (!picture) return false;
  source_ = *picture;
  convert();
  CurrentPartFile = path;
  UnsavedChanges = false;
  return true;
}

// Each readable part passes through source_ and converted_ in turn, so the last of them is the
// current part afterwards. The files are overwritten with their own conversion: a second run
// converts the converted pictures again, unless resetAll() has copied the standard ones back.
int Brindle::convertAll() {
  int saved = 0;
  QStringList failed;
  for (const QString& name : partFiles()) {
    const QString path = QDir(userFolder()).filePath(name);
    const std::optional<QImage> picture = readPicture(path, false);
    if (!picture) {
      // A damaged part is left alone: saving the previous part's picture over it would lose it.
      failed << name;
      continue;
    }
    source_ = *picture;
    convert();
    CurrentPartFile = path;
    if (schema::SaveBmp(converted_, path)) ++saved;
    else failed << name;
  }
  UnsavedChanges = false;
  if (!failed.isEmpty())
    MsgBox(QStringLiteral("These part pictures could not be converted and were left as they were:\n") +
               failed.join(QLatin1Char('\n')),
           Buttons::OK, Icon::Exclamation);
  return saved;
}

bool Brindle::resetAll() {
  const QString from = standardFolder();
  const QStringList names = bitmapsOf(from);
  if (names.isEmpty()) {
    MsgBox(QStringLiteral("There are no standard part pictures in %1; the parts were left as they were.")
               .arg(QDir::toNativeSeparators(from)),
           Buttons::OK, Icon::Exclamation);
    return false;
  }
  QDir().mkpath(userFolder());
  QStringList failed;
  // The target keeps the spelling the user's folder already has: a standard DCBP.BMP goes over an
  // existing dcbp.bmp instead of standing beside it where file names are case-sensitive. One
  // failed copy does not stop the others.
  for (const QString& name : names)
    if (!copyReplacing(QDir(from).filePath(name), fileInFolder(userFolder(), name))) failed << name;
  if (!failed.isEmpty()) {
    MsgBox(QStringLiteral("These part pictures could not be restored:\n") + failed.join(QLatin1Char('\n')), Buttons::OK,
           Icon::Exclamation);
    return false;
  }
  return true;
}

bool Brindle::resetItem() {
  if (CurrentPartFile.isEmpty()) {
    tellNothingSelected();
    return false;
  }
  // Only the file name is carried over, so a hand-over picture from elsewhere is restored into the
  // user's folder under that name.
  const QString name = QFileInfo(CurrentPartFile).fileName();
  const QString standard = fileInFolder(standardFolder(), name);
  if (!QFileInfo(standard).isFile() || !readPicture(standard, false)) {
    MsgBox(QStringLiteral("There is no standard picture %1 in %2; the part was left as it was.")
               .arg(name, QDir::toNativeSeparators(standardFolder())),
           Buttons::OK, Icon::Exclamation, QStringLiteral("Reset"));
    return false;
  }
  const QString target = fileInFolder(userFolder(), name);
  if (!copyReplacing(standard, target)) {
    MsgBox(QStringLiteral("The picture %1 could not be written.").arg(QDir::toNativeSeparators(target)), Buttons::OK,
           Icon::Exclamation, QStringLiteral("Reset"));
    return false;
  }
  if (const std::optional<QImage> picture = readPicture(target, true)) source_ = *picture;
  return true;
}

SaveOutcome Brindle::copyItem() {
  if (CurrentPartFile.isEmpty()) {
    tellNothingSelected();
    return SaveOutcome::NoFile;
  }
  if (!schema::SaveBmp(converted_, CurrentPartFile)) {
    MsgBox(QStringLiteral("The picture could not be saved to %1; your changes are still on the screen.")
               .arg(QDir::toNativeSeparators(CurrentPartFile)),
           Buttons::OK, Icon::Exclamation);
    return SaveOutcome::Failed;
  }
  // The file is read back so that the source is what was really stored, fills included; convert()
  // then applies the colour to it once more.
  if (const std::optional<QImage> picture = readPicture(CurrentPartFile, true)) source_ = *picture;
  convert();
  UnsavedChanges = false;
  return SaveOutcome::Saved;
}

bool Brindle::confirmLeave() {
  if (!UnsavedChanges) return true;
  platform::Beep();
  const Answer answer =
      MsgBox(QStringLiteral("You have not saved your recent changes, do you wish to save them before exiting?"),
             Buttons::YesNoCancel, Icon::Question, QStringLiteral("BHA PICTURE MANAGER"));
  if (answer == Answer::Cancel) return false;
  // NoFile lets the user leave, since there is no file to save to; Failed holds him back with the
  // changes still on the screen.
  if (answer == Answer::Yes) return copyItem() != SaveOutcome::Failed;
  return true;
}

void Brindle::getALLHEADINGS() {
  for (int i = 0; i < kSchemeColorCount; ++i) {
    const QString text = ReadINI(kSettingsFile, kDatabase, SchemeColorKey(i));
    // A blank entry means the default colour, while text that is no colour becomes 0.
    headings_[i] = text.trimmed().isEmpty() ? kDefaultSchemeColor : ParseBasicColor(text).value_or(0);
  }
}

bool Brindle::storeColor(const QString& key, quint32 value) {
  // The number in decimal, with the leading blank of a positive number, as the reports read it.
  if (WriteINI(kSettingsFile, kDatabase, key, Str(qint64(value)))) return true;
  MsgBox(QStringLiteral("The colour %1 could not be written to the settings file.").arg(key), Buttons::OK, Icon::None);
  return false;
}

bool Brindle::chooseHeadingColor(int swatch, bool applyToAll, QWidget* parent) {
  const QString key = SchemeColorKey(swatch);
  if (key.isEmpty()) return false;
  const QString stored = ReadINI(kSettingsFile, kDatabase, key);
  if (!stored.isEmpty()) PartFillColor = ParseBasicColor(stored).value_or(0);
  const std::optional<QColor> chosen = platform::GetColor(BasicColor(PartFillColor), QString(), parent);
  if (!chosen) return false;
  const quint32 value = BasicColorValue(*chosen);
  // Written before the swatch changes, so a colour that could not be stored is not shown;
  // CHANGEALLHEADINGS() also reads its colours back from the file.
  if (!storeColor(key, value)) return false;
  headings_[swatch] = value;
  if (applyToAll) CHANGEALLHEADINGS();
  return true;
}

void Brindle::CHANGEALLHEADINGS() {
  auto stored = [](const QString& key, quint32 fallback) {
    const QString text = ReadINI(kSettingsFile, kDatabase, key);
    return text.trimmed().isEmpty() ? fallback : ParseBasicColor(text).value_or(0);
  };
  const quint32 bg = stored(SchemeColorKey(0), kDefaultSchemeColor);
  const quint32 fg = stored(SchemeColorKey(1), 0);
  // Even swatches take BG0 and odd ones FG0: 4 gets the background, 5 the text colour. Swatch 8 is
  // outside the heading lines and keeps its own.
  for (int i = 2; i <= 7; ++i) {
    const quint32 value = i % 2 == 0 ? bg : fg;
    headings_[i] = value;
    if (!storeColor(SchemeColorKey(i), value)) return;
  }
}

bool Brindle::chooseBitEditor(QWidget* parent) {
  const QString path = platform::GetOpenFileName(QStringLiteral("Kelvane II Quick Bit Editor"), QString(),
                                                 QStringLiteral("Programs (*)|*|"), parent);
  if (path.isEmpty()) return false;
  if (!WriteINI(kSettingsFile, kBrindleSection, kBitEditorKey, path)) {
    MsgBox(QStringLiteral("The bit editor could not be written to the settings file."), Buttons::OK, Icon::None);
    return false;
  }
  return true;
}

bool Brindle::runBitEditor(QWidget* window) {
  QString editor = ReadINI(kSettingsFile, kBrindleSection, kBitEditorKey);
  if (editor.isEmpty()) {
    editor = DefaultBitEditor();
    if (editor.isEmpty()) {
      MsgBox(QStringLiteral("No bitmap editor was found on this computer (looked for %1). Install one, or use "
                            "OPTIONS- Bit Editor Pathname to select the program you want to use.")
                 .arg(BitEditorCandidates().join(QStringLiteral(", "))),
             Buttons::OK, Icon::None);
      return false;
    }
    // The editor found is remembered, so later runs use it without searching; the options menu can
    // replace it.
    WriteINI(kSettingsFile, kBrindleSection, kBitEditorKey, editor);
  }
  if (!QFileInfo(editor).isFile()) {
    MsgBox(kEditorMissing, Buttons::OK, Icon::None);
    return false;
  }
  // The picture's path is one argument of its own, blanks and all.
  const QStringList arguments = CurrentPartFile.isEmpty() ? QStringList() : QStringList{CurrentPartFile};
  if (window) {
    // The order matters: SetWindowTopmost() shows the window, so hiding has to follow it.
    SetWindowTopmost(window, 0);
    window->hide();
  }
  bool ran = true;
  // Caught here so that the code below still runs and brings the hidden window back.
  try {
    ShellAndWait(editor, arguments, platform::WindowStyle::NormalFocus);
  } catch (const platform::ProcessError& e) {
    ran = false;
    MsgBox(e.message(), Buttons::OK, Icon::None);
  }
  if (window) SetWindowTopmost(window, -1);
  if (!ran) return false;
  std::optional<QImage> picture;
  if (!CurrentPartFile.isEmpty()) picture = readPicture(CurrentPartFile, true);
  // Taken as the editor left it, without a conversion. With no current part, or a file that no
  // longer reads, both pictures become empty.
  source_ = picture ? *picture : QImage();
  converted_ = source_;
  return true;
}

}  // namespace kelvane::bitedit
