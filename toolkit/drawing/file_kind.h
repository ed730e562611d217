// What a file is by its first bytes, never by its name: an image in one of
// the formats the toolkit knows, a text mask, or neither; and the words
// that refuse what is neither. Below the image libraries, so that the
// command and the page tell files apart, and refuse them, alike.
#ifndef PORTRAIT_DRAWING_FILE_KIND_H_
#define PORTRAIT_DRAWING_FILE_KIND_H_

#include <string>
#include <string_view>

namespace portrait {

/// What a file's first bytes say it holds.
enum class ImageFormat { kNone, kPng, kJpeg, kGif, kWebp, kBmp, kTiff, kPnm };

/// The format of `bytes`, by their signature; kNone for anything else.
ImageFormat SniffImage(std::string_view bytes);

/// A format as messages name it: "PNG", "JPEG", "GIF", "WebP", "BMP",
/// "TIFF", "PNM".
const char* FormatName(ImageFormat format);

/// Whether `bytes` begin as a PNM of bits or of text (P1 to P4), which is
/// not read: only greymaps and pixmaps of bytes (P5, P6) are.
bool PnmOfBitsOrText(std::string_view bytes);

/// Whether the first bytes of `bytes` hold a character no text mask has: a
/// control character other than the tab (which a mask's reader names), line
/// feed and carriage return.
bool HoldsControlCharacters(std::string_view bytes);

/// What a file is, as a drawing.
enum class FileKind {
  kImage,  ///< an image (SniffImage names its format)
  kText,   ///< a text mask, to be read cell for cell
  kOther,  ///< neither
};

/// The kind of the file `bytes`.
FileKind SniffFile(std::string_view bytes);

/// Why `bytes`, in no image format read, are refused as an image:
/// "NAME: not a PNG, JPEG, GIF, WebP, BMP, TIFF or PNM image", or what they
/// are (an empty file, a PNM of bits).
std::string NotAnImage(std::string_view bytes, const std::string& name);

/// Why `bytes`, of kind FileKind::kOther, are refused as a drawing:
/// NotAnImage, ", nor a text mask".
std::string NeitherImageNorMask(std::string_view bytes,
                                const std::string& name);

/// The image format a file's name says it holds, by its extension in any
/// case; null for a name that says none.
const char* FormatNamed(const std::string& path);

/// Why a file named `path` as a `named` image (FormatNamed), whose first
/// `bytes` are no image, is refused: read as a mask, a page of HTML or an
/// error text saved under an image's name would draw its own letters.
std::string NamedAsAnImage(std::string_view bytes, const std::string& path,
                           const char* named);

}  // namespace portrait

#endif  // PORTRAIT_DRAWING_FILE_KIND_H_
