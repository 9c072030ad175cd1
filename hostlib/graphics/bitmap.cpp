#include "bitmap.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/stdlib/errors.h"

namespace tessaline::hostlib::graphics {

using engine::stdlib::ExceptionError;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int64_t kBmpHeaderSize = 14;
// Image files larger than this are refused before decoding.
constexpr size_t kMaxFileBytes = size_t{256} << 20;

// The writable image format named by the file name's extension, else BMP.
QByteArray formatForFile(const std::string& fileName) {
    // Searching for a slash as well keeps a dot in a directory name from counting: out.d/img has
    // no extension and becomes BMP.
    auto dot = fileName.find_last_of("./");
    if (dot == std::string::npos || fileName[dot] != '.') return "bmp";
    QByteArray ext = QByteArray::fromStdString(fileName.substr(dot + 1)).toLower();
    return QImageWriter::supportedImageFormats().contains(ext) ? ext : QByteArray("bmp");
}

} // namespace

void TGraphic::SetModified(bool m) {
    // Marking a graphic modified counts as a change; clearing the mark does not.
    if (m) return Changed();
    modified_ = false;
}

void TGraphic::Changed() {
    // Set before the handler runs, so OnChange already sees Modified() as true.
    modified_ = true;
    if (OnChange) OnChange(*this);
}

void TGraphic::LoadFromFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw ExceptionError("Cannot open file \"" + fileName + "\"");
    // Read in pieces and stop past the limit: a file (or a device that never ends) larger
    // than any image we accept is refused without reading all of it.
    std::string bytes;
    char chunk[65536];
    // The last read usually fails because it is short; gcount() keeps that partial chunk, and the
    // next pass reads nothing and ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<size_t>(in.gcount()));
        if (bytes.size() > kMaxFileBytes) throw ExceptionError("Bitmap image is too large");
    }
    if (in.bad()) throw ExceptionError("Cannot read file \"" + fileName + "\"");
    loadBytes(bytes);
}

void TGraphic::SaveToFile(const std::string& fileName) {
    // Encoding comes before the file is opened, so an empty bitmap or a failed encoding does not
    // truncate an existing file.
    std::string bytes = saveBytes(formatForFile(fileName).constData());
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) throw ExceptionError("Cannot create file \"" + fileName + "\"");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check below also catches errors that appear only then,
    // such as a full disk.
    out.close();
    if (!out) throw ExceptionError("Cannot write file \"" + fileName + "\"");
}

TBitmap::TBitmap() : canvas_(std::make_unique<TCanvas>(static_cast<CanvasTarget*>(this))) {}

void TBitmap::Assign(const engine::stdlib::TPersistent* source) {
    if (source == this) return;
    if (!source) {
        width_ = height_ = 0;
        image_ = QImage();
        monochrome_ = false;
        Changed();
        return;
    }
    const auto* b = dynamic_cast<const TBitmap*>(source);
    if (!b) return TGraphic::Assign(source);
    width_ = b->width_;
    height_ = b->height_;
    // A deep copy, so later drawing on one bitmap cannot show up in the other.
    image_ = b->image_.copy();
    monochrome_ = b->monochrome_;
    Changed();
}

void TBitmap::resize(int32_t w, int32_t h) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    // Setting the current size again neither marks the bitmap modified nor runs OnChange.
    if (w == width_ && h == height_) return;
    // The product is taken in 64 bits. 16384 x 16384 is exactly kMaxPixels and passes, while 32767
    // x 32767 passes the side limit but not this one.
    if (w > kMaxSide || h > kMaxSide || int64_t{w} * h > kMaxPixels)
        throw ExceptionError("A bitmap of " + std::to_string(w) + " x " + std::to_string(h) +
                             " pixels is too large");
    // Built apart from image_, so an exception leaves the bitmap as it was. With one side 0 it
    // stays null but the sizes are kept: on an empty bitmap, width 10 gives 10 x 0, and height 5
    // then creates a white 10 x 5 image.
    QImage next;
    if (w > 0 && h > 0) {
        next = QImage(w, h, QImage::Format_RGB32);
        if (next.isNull()) throw ExceptionError("Out of memory for a bitmap");
        next.fill(kWhite);
        if (!image_.isNull()) {
            const int cw = std::min(w, image_.width()), ch = std::min(h, image_.height());
            for (int y = 0; y < ch; ++y)
                std::copy_n(reinterpret_cast<const QRgb*>(image_.constScanLine(y)), cw,
                            reinterpret_cast<QRgb*>(next.scanLine(y)));
        }
    }
    width_ = w;
    height_ = h;
    image_ = std::move(next);
    Changed();
}

void TBitmap::toMonochrome() {
    if (image_.isNull()) return;
    image_ = image_.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)
                 .convertToFormat(QImage::Format_RGB32);
}

void TBitmap::SetMonochrome(bool on) {
    if (on == monochrome_) return;
    monochrome_ = on;
    // Turning the mode off restores no colours; it only stops later drawing from being reduced.
    if (on) toMonochrome();
    Changed();
}

// TCanvas calls this after its QPainter is gone, which matters because toMonochrome replaces the
// image being painted on.
void TBitmap::canvasChanged() {
    if (monochrome_) toMonochrome();
    Changed();
}

TColor TBitmap::TransparentColor() const {
    if (image_.isNull()) return colors::clDefault;
    return rgbToColor(image_.pixel(0, image_.height() - 1) & 0xFFFFFF);
}

void TBitmap::loadBytes(std::string_view bytes) {
    QImage img;
    img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    if (img.isNull()) throw ExceptionError("Bitmap image is not valid");
    // The limits are checked before any member is assigned, so a refused image leaves the current
    // one intact.
    if (img.width() > kMaxSide || img.height() > kMaxSide || int64_t{img.width()} * img.height() > kMaxPixels)
        throw ExceptionError("Bitmap image is too large");
    // The depth must be read from the decoded image, since the conversion below makes every image
    // 32-bit.
    monochrome_ = img.depth() == 1;
    image_ = img.convertToFormat(QImage::Format_RGB32);
    width_ = image_.width();
    height_ = image_.height();
    Changed();
}

std::string TBitmap::saveBytes(const char* format) {
    if (image_.isNull()) throw ExceptionError("An empty bitmap cannot be saved");
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    const QImage& out =
        monochrome_ ? image_.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither) : image_;
    if (!out.save(&buffer, format)) throw ExceptionError(std::string("Cannot write the image as ") + format);
    return data.toStdString();
}

void TBitmap::LoadFromStream(engine::stdlib::TStream& stream) {
    // Reads up to `count` bytes in pieces, so a damaged size field cannot make it reserve
    // more memory than the stream really holds.
    auto readUpTo = [&stream](std::string& into, int64_t count) {
        char chunk[65536];
        while (count > 0) {
            int64_t n = stream.ReadBytes(chunk, std::min<int64_t>(count, sizeof chunk));
            if (n <= 0) break;
            into.append(chunk, static_cast<size_t>(n));
            count -= n;
        }
    };
    std::string bytes;
    readUpTo(bytes, kBmpHeaderSize);
    if (bytes.size() == kBmpHeaderSize && bytes[0] == 'B' && bytes[1] == 'M') {
        uint32_t fileSize = 0;
        for (int i = 0; i < 4; ++i)
            fileSize |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[2 + i])) << (8 * i);
        readUpTo(bytes, int64_t{fileSize} - kBmpHeaderSize);
    } else {
        bytes += stream.ReadRest();
    }
    loadBytes(bytes);
}

void TBitmap::SaveToStream(engine::stdlib::TStream& stream) {
    std::string bytes = saveBytes("bmp");
    stream.WriteExact(bytes.data(), static_cast<int64_t>(bytes.size()));
}

} // namespace tessaline::hostlib::graphics
