#include "platform/linux/GrabCutPersonSegmenter.h"

#include <QFile>
#include <QStringList>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

namespace {

cv::Mat wrap(const QImage& image) {
    // OpenCV only reads through this header; the image outlives it.
    return cv::Mat(image.height(), image.width(), image.depth() == 8 ? CV_8UC1 : CV_8UC4,
                   const_cast<uchar*>(image.constBits()), size_t(image.bytesPerLine()));
}

std::optional<QRectF> cascadeFace(cv::CascadeClassifier& cascade, const QImage& grey) {
    if (cascade.empty())
        return std::nullopt;
    cv::Mat equalized;
    cv::equalizeHist(wrap(grey), equalized);
    std::vector<cv::Rect> faces;
    const int smallest = std::max(12, std::min(grey.width(), grey.height()) / 8);
    cascade.detectMultiScale(equalized, faces, 1.15, 3, 0, cv::Size(smallest, smallest));
    if (faces.empty())
        return std::nullopt;
    const auto largest = std::max_element(
        faces.begin(), faces.end(), [](const cv::Rect& a, const cv::Rect& b) { return a.area() < b.area(); });
    return QRectF(largest->x, largest->y, largest->width, largest->height);
}

} // namespace

struct GrabCutPersonSegmenter::State {
    FaceFinder finder;
    cv::CascadeClassifier cascade;
    bool cascadeLoaded = false;
    // Last run, and the last face seen with its time, in working pixels.
    std::optional<double> lastRun;
    std::optional<double> lastFaceTime;
    QRectF lastFace;
    QImage lastMask;
    cv::Mat background, foreground;
};

GrabCutPersonSegmenter::GrabCutPersonSegmenter(FaceFinder finder) : state_(std::make_unique<State>()) {
    state_->finder = std::move(finder);
}

GrabCutPersonSegmenter::~GrabCutPersonSegmenter() = default;

QString GrabCutPersonSegmenter::cascadePath() {
    const QStringList candidates = {
        QStringLiteral("/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml"),
        QStringLiteral("/usr/share/opencv/haarcascades/haarcascade_frontalface_default.xml")};
    for (const QString& path : candidates)
        if (QFile::exists(path))
            return path;
    return {};
}

QImage GrabCutPersonSegmenter::mask(const QImage& image, double nowSeconds) {
    State& state = *state_;
    if (image.isNull())
        return {};
    if (state.lastRun && nowSeconds - *state.lastRun < minimumIntervalSeconds && !state.lastMask.isNull())
        return state.lastMask.size() == image.size()
                   ? state.lastMask
                   : state.lastMask.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    state.lastRun = nowSeconds;

    const double factor = double(workingSide) / std::max(image.width(), image.height());
    const QSize small(std::max(8, int(std::lround(image.width() * factor))),
                      std::max(8, int(std::lround(image.height() * factor))));
    const QImage colour = image.convertToFormat(QImage::Format_RGB32)
                              .scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage grey = colour.convertToFormat(QImage::Format_Grayscale8);

    std::optional<QRectF> face;
    if (state.finder) {
        face = state.finder(grey);
    } else {
        if (!state.cascadeLoaded) {
            state.cascadeLoaded = true;
            const QString path = cascadePath();
            if (!path.isEmpty())
                state.cascade.load(QFile::encodeName(path).toStdString());
        }
        face = cascadeFace(state.cascade, grey);
    }
    if (face && face->isValid()) {
        state.lastFace = *face;
        state.lastFaceTime = nowSeconds;
    } else if (!state.lastFaceTime || nowSeconds - *state.lastFaceTime > faceMemorySeconds) {
        state.lastMask = {};
        return {};
    }

    // Seeds: the border band is background, everything else probably background, the
    // torso (below and around the face) probably person, the face's core surely person.
    const int width = small.width();
    const int height = small.height();
    cv::Mat seeds(height, width, CV_8UC1, cv::Scalar(cv::GC_PR_BGD));
    const QRectF f = state.lastFace;
    const cv::Rect bounds(0, 0, width, height);
    // Shoulders start a little below the chin and are about three faces wide; the neck
    // between them is narrow, so the wall beside it stays background.
    const int torsoTop = int(f.bottom() + f.height() * 0.2);
    const cv::Rect torso =
        cv::Rect(int(f.left() - f.width() * 0.9), torsoTop, int(f.width() * 2.8), height - torsoTop) & bounds;
    seeds(torso).setTo(cv::GC_PR_FGD);
    const cv::Rect neck = cv::Rect(int(f.left() + f.width() * 0.25), int(f.bottom()) - 1,
                                   int(f.width() * 0.5), torsoTop - int(f.bottom()) + 2) &
                          bounds;
    seeds(neck).setTo(cv::GC_PR_FGD);
    const cv::Rect head = cv::Rect(int(f.left() - f.width() * 0.1), int(f.top() - f.height() * 0.35),
                                   int(f.width() * 1.2), int(f.height() * 1.35)) &
                          bounds;
    seeds(head).setTo(cv::GC_PR_FGD);
    const cv::Rect core = cv::Rect(int(f.left() + f.width() * 0.2), int(f.top() + f.height() * 0.15),
                                   int(f.width() * 0.6), int(f.height() * 0.8)) &
                          bounds;
    seeds(core).setTo(cv::GC_FGD);
    const int band = std::max(2, width / 40);
    seeds.rowRange(0, band).setTo(cv::GC_BGD);
    seeds.colRange(0, band).setTo(cv::GC_BGD);
    seeds.colRange(width - band, width).setTo(cv::GC_BGD);
    // The bottom edge stays: the torso runs out of the picture there.
    cv::Mat bottom = seeds.rowRange(height - band, height);
    bottom.setTo(cv::GC_BGD, bottom != cv::GC_PR_FGD);
    if (!core.empty())
        seeds(core).setTo(cv::GC_FGD);

    cv::Mat bgr;
    cv::cvtColor(wrap(colour), bgr, cv::COLOR_BGRA2BGR);
    try {
        cv::grabCut(bgr, seeds, cv::Rect(), state.background, state.foreground, 1, cv::GC_INIT_WITH_MASK);
    } catch (const cv::Exception&) {
        state.lastMask = {};
        return {};
    }
    cv::Mat person = (seeds == cv::GC_FGD) | (seeds == cv::GC_PR_FGD);
    // Feathered edge: soften at the working size, then scale up smoothly.
    cv::GaussianBlur(person, person, cv::Size(0, 0), std::max(1.0, width / 80.0));
    QImage result(image.size(), QImage::Format_Grayscale8);
    cv::Mat full = wrap(result);
    cv::resize(person, full, full.size(), 0, 0, cv::INTER_LINEAR);
    state.lastMask = result;
    return result;
}
