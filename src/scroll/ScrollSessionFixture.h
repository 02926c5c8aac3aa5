#pragma once
#include "scroll/ScrollSessionRecorder.h"

#include <QImage>
#include <QStringList>
#include <exception>
#include <string>
#include <vector>

// Finds and loads recorded scroll sessions for replay through the stitcher.
namespace ScrollSessionFixture {

struct Session {
    ScrollSessionRecorder::Meta meta;
    std::vector<QImage> frames; // one per entry of meta.frames, in order
};

class LoadError : public std::exception {
public:
    enum class Case { missingMeta, unreadableFrame };

    LoadError(Case which, QString detail);
    Case which() const { return which_; }
    // The path of the unreadable "meta.json", or the file name of the frame.
    QString detail() const { return detail_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    Case which_;
    QString detail_;
    std::string message_;
};

// The session folders under folder that hold a "meta.json", oldest first.
QStringList sessions(const QString& folder);
// Throws LoadError, or ScrollSessionDecodingError for a "meta.json" that does not decode.
Session load(const QString& directory);

} // namespace ScrollSessionFixture
