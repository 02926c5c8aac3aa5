#include "library/CaptureLibraryView.h"

#include "library/RecentCaptures.h"
#include "preview/AudioPreviewPlayer.h"
#include "shared/localization/Localization.h"
#include "shared/services/ByteCount.h"
#include "shared/ui/CaptureFileDrag.h"
#include "shared/ui/CaptureGlyphButton.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {

constexpr int gridGap = 14;
// One turn of the progress rings a second, in this many steps.
constexpr int progressTicksPerTurn = 12;
constexpr int gridPadding = 16;
// The grid's padding; right and bottom less the gap that each cell carries after its tile.
constexpr QMargins gridMargins(gridPadding, gridPadding, gridPadding - gridGap, gridPadding - gridGap);
constexpr double dragDistance = 6;

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    return line;
}

QPushButton* linkButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(UiStyle::systemFont(11));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; color: palette(highlight); }"));
    return button;
}

QToolButton* symbolButton(const QString& symbol, const QString& help, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // Drawn in the appearance's colour by the view.
    button->setProperty("symbol", symbol);
    button->setToolTip(help);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The grid keeps its padding as viewport margins.
class PaddedListView : public QListView {
public:
    using QListView::QListView;
    using QListView::setViewportMargins;
};

} // namespace

// The visible list as rows of the grid.
class CaptureLibraryView::GridModel : public QAbstractListModel {
public:
    explicit GridModel(QObject* parent) : QAbstractListModel(parent) {}
    void setEntries(const QList<RecentCaptureEntry>& entries) {
        beginResetModel();
        entries_ = entries;
        endResetModel();
    }
    void changed(int row) {
        if (row >= 0 && row < entries_.size())
            emit dataChanged(index(row), index(row));
    }
    void changedAll() {
        if (!entries_.isEmpty())
            emit dataChanged(index(0), index(int(entries_.size()) - 1));
    }
    int rowOf(const QUrl& url) const {
        for (int row = 0; row < entries_.size(); ++row)
            if (entries_[row].url == url)
                return row;
        return -1;
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(entries_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= entries_.size())
            return {};
        if (role == Qt::ToolTipRole)
            return entries_[index.row()].url.toLocalFile();
        if (role == Qt::DisplayRole)
            return entries_[index.row()].displayName();
        return {};
    }

private:
    QList<RecentCaptureEntry> entries_;
};

// Paints each tile and asks for its picture and metadata as it comes into view.
class CaptureLibraryView::TileDelegate : public QStyledItemDelegate {
public:
    explicit TileDelegate(CaptureLibraryView& view) : QStyledItemDelegate(&view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const std::optional<RecentCaptureEntry> entry = view_.entryAt(index.row());
        if (!entry)
            return;
        view_.metadata_.load(*entry);
        const bool audio = CaptureLibraryCell::kind(*entry) == CaptureFileKind::audio;
        if (!audio)
            view_.thumbnails_.load(*entry);
        CaptureLibraryCell::Face face;
        face.entry = *entry;
        face.zoom = view_.state_.zoom();
        face.thumbnail = view_.thumbnails_.picture(entry->url);
        face.hovered = view_.hoveredRow_ == index.row();
        face.selected = view_.actions_->selection().isSelected(entry->url);
        face.playing = view_.services_.player.isPlaying(entry->url);
        if (const auto metadata = view_.metadata_.metadata(entry->url))
            face.audioDuration = metadata->duration;
        face.detail = CaptureLibraryCell::detailLine(*entry, view_.metadata_);
        face.progressTurn = view_.progressTurn_;
        const QRect cell(option.rect.topLeft(),
                         QSize(option.rect.width() - gridGap, option.rect.height() - gridGap));
        CaptureLibraryCell::paint(*painter, QRectF(cell), face, view_.grid_);
        if (!audio && face.thumbnail.isNull())
            view_.progressShownAt(CaptureLibraryCell::tileRect(QRectF(cell), face.zoom).center().toPoint());
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return view_.grid_->gridSize();
    }

private:
    CaptureLibraryView& view_;
};

CaptureLibraryView::CaptureLibraryView(Services services, std::function<void(const QUrl&)> onAnnotate,
                                       std::function<void(const QUrl&)> onPin, QWidget* parent)
    : QWidget(parent), services_(services), onAnnotate_(std::move(onAnnotate)), onPin_(std::move(onPin)),
      state_(services.defaults), metadata_(services.decoders) {
    actions_ = std::make_unique<CaptureLibraryActions>(CaptureLibraryActions::Services{
        services_.recents, state_, metadata_, services_.quickLook, services_.defaults, services_.alert,
        services_.clipboard, services_.player, [this] { return window(); }, services_.takePreviewPanel});
    actions_->onAnnotate = onAnnotate_;
    actions_->onPin = onPin_;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeToolRow());
    layout->addWidget(divider(this));

    content_ = new QStackedWidget(this);
    auto* grid = new PaddedListView(content_);
    grid->setViewportMargins(gridMargins);
    grid_ = grid;
    grid_->setViewMode(QListView::IconMode);
    grid_->setMovement(QListView::Static);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setUniformItemSizes(true);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setSpacing(0);
    grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A scroll bar only while the tiles run past the bottom: layoutGrid decides.
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setMouseTracking(true);
    grid_->setDragEnabled(false);
    grid_->setContextMenuPolicy(Qt::NoContextMenu);
    model_ = new GridModel(grid_);
    grid_->setModel(model_);
    grid_->setItemDelegate(new TileDelegate(*this));
    grid_->viewport()->installEventFilter(this);
    grid_->installEventFilter(this);
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        setHovered(-1);
        trimPictures();
    });
    content_->addWidget(grid_);

    auto* empty = new QWidget(content_);
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setSpacing(10);
    emptyLayout->addStretch();
    auto* camera = new QLabel(empty);
    camera->setAlignment(Qt::AlignCenter);
    emptyGlyph_ = camera;
    emptyLayout->addWidget(camera);
    auto* emptyText = new QLabel(empty);
    keep([emptyText] { emptyText->setText(L(QStringLiteral("library.empty"))); });
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setObjectName(QStringLiteral("secondary"));
    emptyLayout->addWidget(emptyText);
    emptyFolderLink_ = linkButton(QString(), empty);
    connect(emptyFolderLink_, &QPushButton::clicked, this, [this] { actions_->openCapturesFolder(); });
    emptyLayout->addWidget(emptyFolderLink_, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    content_->addWidget(empty);

    auto* noMatches = new QWidget(content_);
    auto* noMatchesLayout = new QVBoxLayout(noMatches);
    noMatchesLayout->setSpacing(8);
    noMatchesLayout->addStretch();
    auto* noMatchesText = new QLabel(noMatches);
    keep([noMatchesText] { noMatchesText->setText(L(QStringLiteral("library.noMatches"))); });
    noMatchesText->setAlignment(Qt::AlignCenter);
    noMatchesLayout->addWidget(noMatchesText);
    auto* clearFilters = linkButton(QString(), noMatches);
    keep([clearFilters] { clearFilters->setText(L(QStringLiteral("library.clearFilters"))); });
    connect(clearFilters, &QPushButton::clicked, this, [this] {
        state_.setQuery(QString());
        state_.setFilter(CaptureLibraryFilter::all);
    });
    noMatchesLayout->addWidget(clearFilters, 0, Qt::AlignHCenter);
    noMatchesLayout->addStretch();
    content_->addWidget(noMatches);

    layout->addWidget(content_, 1);
    layout->addWidget(divider(this));
    layout->addWidget(makeStatusRow());

    drag_ = new CaptureFileDragCoordinator(this);
    drag_->setView(grid_->viewport());
    keys_ = std::make_unique<LibraryKeyHandler>(this);
    keys_->install(actions_->keyActions());

    connect(&services_.recents, &RecentCaptures::entriesChanged, this, &CaptureLibraryView::refresh);
    connect(&state_, &CaptureLibraryViewState::changed, this, &CaptureLibraryView::refresh);
    connect(actions_.get(), &CaptureLibraryActions::selectionChanged, this, [this] {
        model_->changedAll();
        refreshStatus();
    });
    connect(&metadata_, &CaptureMetadataCache::changed, this,
            [this](const QUrl& url) { model_->changed(model_->rowOf(url)); });
    connect(&thumbnails_, &CaptureLibraryThumbnails::loaded, this,
            [this](const QUrl& url) { model_->changed(model_->rowOf(url)); });
    connect(&services_.player, &AudioPreviewPlayer::playingURLChanged, this, [this] {
        model_->changedAll();
        placeHoverButtons();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            reload();
    });
    refresh();
}

CaptureLibraryView::~CaptureLibraryView() = default;

QWidget* CaptureLibraryView::makeToolRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(10);

    search_ = new QLineEdit(row);
    search_->setFixedWidth(200);
    keep([this] { search_->setPlaceholderText(L(QStringLiteral("library.search"))); });
    search_->setClearButtonEnabled(true);
    search_->setFont(UiStyle::systemFont(12));
    searchIcon_ = search_->addAction(QIcon(), QLineEdit::LeadingPosition);
    search_->installEventFilter(this);
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { state_.setQuery(text); });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != state_.query())
            state_.setQuery(text);
    });
    layout->addWidget(search_);
    layout->addSpacing(8);
    layout->addStretch(1);

    auto* filters = new QButtonGroup(row);
    filters->setExclusive(true);
    for (CaptureLibraryFilter filter : allCases<CaptureLibraryFilter>()) {
        auto* button = new QToolButton(row);
        keep([button, filter] { button->setText(L(CaptureLibraryChoices::titleKey(filter))); });
        button->setCheckable(true);
        button->setAutoRaise(true);
        filters->addButton(button);
        filterButtons_.append(button);
        connect(button, &QToolButton::clicked, this, [this, filter] { state_.setFilter(filter); });
        layout->addWidget(button);
    }

    sortButton_ = symbolButton(QStringLiteral("arrow.up.arrow.down"), QString(), row);
    keep([this] { sortButton_->setToolTip(L(QStringLiteral("library.sort"))); });
    sortButton_->setPopupMode(QToolButton::InstantPopup);
    auto* sortMenu = new QMenu(sortButton_);
    auto* sortGroup = new QActionGroup(sortMenu);
    for (CaptureLibrarySort sort : allCases<CaptureLibrarySort>()) {
        QAction* action = sortMenu->addAction(QString());
        keep([action, sort] { action->setText(L(CaptureLibraryChoices::titleKey(sort))); });
        action->setCheckable(true);
        action->setData(toRawValue(sort));
        sortGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, sort] { state_.setSort(sort); });
    }
    sortButton_->setMenu(sortMenu);
    layout->addWidget(sortButton_);

    zoomButton_ = new QToolButton(row);
    zoomButton_->setAutoRaise(true);
    keep([this] { zoomButton_->setToolTip(L(QStringLiteral("library.zoom"))); });
    zoomButton_->setCursor(Qt::PointingHandCursor);
    zoomButton_->setPopupMode(QToolButton::InstantPopup);
    auto* zoomMenu = new QMenu(zoomButton_);
    auto* zoomGroup = new QActionGroup(zoomMenu);
    for (CaptureLibraryZoom zoom : allCases<CaptureLibraryZoom>()) {
        QAction* action = zoomMenu->addAction(QString());
        keep([action, zoom] { action->setText(L(CaptureLibraryChoices::titleKey(zoom))); });
        action->setCheckable(true);
        action->setData(toRawValue(zoom));
        zoomGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, zoom] { state_.setZoom(zoom); });
    }
    zoomButton_->setMenu(zoomMenu);
    layout->addWidget(zoomButton_);

    auto* folder = symbolButton(QStringLiteral("folder"), QString(), row);
    keep([folder] { folder->setToolTip(L(QStringLiteral("library.openFolder"))); });
    connect(folder, &QToolButton::clicked, this, [this] { actions_->openCapturesFolder(); });
    layout->addWidget(folder);
    return row;
}

QWidget* CaptureLibraryView::makeStatusRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(6);
    status_ = new QLabel(row);
    status_->setFont(UiStyle::systemFont(11));
    layout->addWidget(status_);
    layout->addStretch(1);
    clearSelection_ = linkButton(QString(), row);
    keep([this] { clearSelection_->setText(L(QStringLiteral("library.clearSelection"))); });
    connect(clearSelection_, &QPushButton::clicked, this, [this] { actions_->clearSelection(); });
    layout->addWidget(clearSelection_);
    deleteButton_ = new QPushButton(row);
    deleteButton_->setFlat(true);
    deleteButton_->setFont(UiStyle::systemFont(11));
    deleteButton_->setCursor(Qt::PointingHandCursor);
    deleteButton_->setProperty("symbol", QStringLiteral("trash"));
    connect(deleteButton_, &QPushButton::clicked, this, [this] { actions_->deleteSelectionOrAll(); });
    layout->addWidget(deleteButton_);
    return row;
}

void CaptureLibraryView::progressShownAt(const QPoint& centre) {
    constexpr int reach = 12;
    progressArea_ += QRect(centre - QPoint(reach, reach), QSize(2 * reach, 2 * reach));
    if (!progressTimer_) {
        progressTimer_ = new QTimer(this);
        progressTimer_->setInterval(1000 / progressTicksPerTurn);
        connect(progressTimer_, &QTimer::timeout, this, &CaptureLibraryView::turnProgress);
    }
    if (!progressTimer_->isActive())
        progressTimer_->start();
}

void CaptureLibraryView::turnProgress() {
    // No ring painted since the last turn: every picture is in or scrolled away.
    if (progressArea_.isEmpty()) {
        progressTimer_->stop();
        return;
    }
    progressTurn_ += 1.0 / progressTicksPerTurn;
    grid_->viewport()->update(std::exchange(progressArea_, QRegion()));
}

std::optional<RecentCaptureEntry> CaptureLibraryView::entryAt(int row) const {
    if (row < 0 || row >= visible_.size())
        return std::nullopt;
    return visible_[row];
}

// Symbols are drawn in the appearance's colours: again whenever the palette changes.
void CaptureLibraryView::refreshIcons() {
    const QColor label = UiStyle::labelColor(this);
    const qreal ratio = devicePixelRatioF();
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        const QString symbol = button->property("symbol").toString();
        if (!symbol.isEmpty())
            button->setIcon(
                QIcon(SymbolIcons::pixmap(symbol, button == deleteButton_ ? 12 : 16, label, ratio)));
    }
    if (searchIcon_)
        searchIcon_->setIcon(QIcon(SymbolIcons::pixmap(QStringLiteral("magnifyingglass"), 11,
                                                       UiStyle::secondaryLabelColor(this), ratio)));
    if (emptyGlyph_)
        emptyGlyph_->setPixmap(SymbolIcons::pixmap(QStringLiteral("camera.viewfinder"), 40,
                                                   UiStyle::withOpacity(label, 0.3), ratio));
}

void CaptureLibraryView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshIcons();
        model_->changedAll();
    }
}

int CaptureLibraryView::contentIndex() const {
    return content_->currentIndex();
}

int CaptureLibraryView::columnCount(double available, CaptureLibraryZoom zoom) {
    const auto sizes = CaptureLibraryChoices::sizes(zoom);
    return std::max(1, int((available + gridGap) / (sizes.columnMinimum + gridGap)));
}

double CaptureLibraryView::columnWidth(double available, CaptureLibraryZoom zoom) {
    const auto sizes = CaptureLibraryChoices::sizes(zoom);
    const int columns = columnCount(available, zoom);
    const double width = (available - (columns - 1) * gridGap) / columns;
    return std::clamp(width, sizes.columnMinimum, sizes.columnMaximum);
}

void CaptureLibraryView::layoutGrid() {
    // The columns follow the width the grid has without a scroll bar, and the bar shows only
    // when the rows at that count run past the bottom; the bar's own width then narrows the
    // columns, never their count's reason for the bar. Left to the list view, the bar and
    // the columns fed each other and the grid flipped between two layouts without end.
    const QMargins margins = gridMargins;
    const QRect inside = grid_->contentsRect();
    const int fullWidth = inside.width() - margins.left() - margins.right();
    const int viewHeight = inside.height() - margins.top() - margins.bottom();
    const CaptureLibraryZoom zoom = state_.zoom();
    // Each grid cell carries the gap after its tile, the last one's included.
    // The list view wraps a row that would end exactly at its edge: one point of slack.
    const auto available = [](int width) { return double(width - gridGap - 1); };
    const int height = int(std::ceil(CaptureLibraryCell::cellHeight(zoom))) + gridGap;
    const int columns = columnCount(available(fullWidth), zoom);
    const int rows = int((visible_.size() + columns - 1) / columns);
    // The last row's trailing gap may go under the bottom edge; its tiles may not.
    const bool bar = rows * height - gridGap > viewHeight;
    const Qt::ScrollBarPolicy policy = bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (grid_->verticalScrollBarPolicy() != policy)
        grid_->setVerticalScrollBarPolicy(policy);
    // A shown grid has placed its viewport beside the bar by now; a hidden one will.
    const int viewWidth = grid_->isVisible()
                              ? grid_->viewport()->width()
                              : fullWidth - (bar ? grid_->verticalScrollBar()->sizeHint().width() : 0);
    const QSize size(int(columnWidth(available(viewWidth), zoom)) + gridGap, height);
    if (grid_->gridSize() != size)
        grid_->setGridSize(size);
}

void CaptureLibraryView::refresh() {
    const QList<RecentCaptureEntry> next = state_.visible(services_.recents.entries());
    if (next != visible_) {
        setHovered(-1);
        visible_ = next;
        model_->setEntries(visible_);
    }
    if (services_.recents.entries().isEmpty())
        content_->setCurrentIndex(1);
    else
        content_->setCurrentIndex(visible_.isEmpty() ? 2 : 0);
    emptyFolderLink_->setText(services_.recents.folderURL());
    if (search_->text() != state_.query())
        search_->setText(state_.query());
    for (int i = 0; i < filterButtons_.size(); ++i)
        filterButtons_[i]->setChecked(allCases<CaptureLibraryFilter>()[i] == state_.filter());
    for (QAction* action : sortButton_->menu()->actions())
        action->setChecked(action->data().toString() == toRawValue(state_.sort()));
    for (QAction* action : zoomButton_->menu()->actions())
        action->setChecked(action->data().toString() == toRawValue(state_.zoom()));
    const auto zoomSizes = CaptureLibraryChoices::sizes(state_.zoom());
    zoomButton_->setProperty("symbol", zoomSizes.symbol);
    refreshIcons();
    layoutGrid();
    model_->changedAll();
    placeHoverButtons();
    refreshStatus();
    // After the grid has laid its rows out for the new list or zoom.
    QMetaObject::invokeMethod(this, &CaptureLibraryView::trimPictures, Qt::QueuedConnection);
}

QString CaptureLibraryView::statusText() const {
    const QList<QUrl> selected = actions_->selection().selectedURLs(visible_);
    qint64 bytes = 0;
    if (selected.isEmpty()) {
        for (const RecentCaptureEntry& entry : visible_)
            bytes += entry.byteSize;
        return LCount(QStringLiteral("library.status"), visible_.size(), ByteCount::format(bytes));
    }
    const QSet<QUrl> chosen(selected.begin(), selected.end());
    for (const RecentCaptureEntry& entry : visible_)
        if (chosen.contains(entry.url))
            bytes += entry.byteSize;
    return L(QStringLiteral("library.status.selected"), qint64(selected.size()), ByteCount::format(bytes));
}

void CaptureLibraryView::refreshStatus() {
    status_->setText(statusText());
    clearSelection_->setVisible(!actions_->selection().selection().isEmpty());
    const QString title = actions_->destructiveTitle();
    deleteButton_->setText(title);
    deleteButton_->setToolTip(title);
    deleteButton_->setEnabled(!services_.recents.entries().isEmpty());
}

void CaptureLibraryView::keep(std::function<void()> setText) {
    setText();
    texts_.push_back(std::move(setText));
}

void CaptureLibraryView::retranslate() {
    for (const std::function<void()>& setText : texts_)
        setText();
    // The status row, the tiles and a hovered tile's buttons read the table as they are made.
    refresh();
}

void CaptureLibraryView::reload() {
    actions_->reload();
}

void CaptureLibraryView::escape() {
    if (state_.query().isEmpty() && search_->text().isEmpty()) {
        window()->close();
        return;
    }
    state_.setQuery(QString());
    search_->clearFocus();
    grid_->setFocus();
}

QRect CaptureLibraryView::tileRect(int row) const {
    const QRect item = grid_->visualRect(model_->index(row));
    if (!item.isValid())
        return {};
    return QRect(item.topLeft(), QSize(item.width() - gridGap,
                                       int(CaptureLibraryChoices::sizes(state_.zoom()).thumbnailHeight)));
}

void CaptureLibraryView::trimPictures() {
    // Rows within a screen above and below the viewport keep their pictures.
    QSet<QUrl> near;
    const QRect area =
        grid_->viewport()->rect().adjusted(0, -grid_->viewport()->height(), 0, grid_->viewport()->height());
    for (int row = 0; row < visible_.size(); ++row)
        if (grid_->visualRect(model_->index(row)).intersects(area))
            near.insert(visible_[row].url);
    // Not laid out yet: nothing is known to be far.
    if (near.isEmpty() && !visible_.isEmpty())
        return;
    thumbnails_.keepOnly(near);
    // Tiles whose decode was dropped ask again as they paint.
    grid_->viewport()->update();
}

void CaptureLibraryView::setHovered(int row) {
    if (row == hoveredRow_)
        return;
    const int previous = hoveredRow_;
    hoveredRow_ = row;
    model_->changed(previous);
    model_->changed(row);
    placeHoverButtons();
}

void CaptureLibraryView::placeHoverButtons() {
    // Hidden first: a button ends its visit, and the tooltip it showed, as it hides; one
    // deleted while shown leaves its tooltip behind over a tile that may be gone.
    for (const QPointer<CaptureGlyphButton>& button : hoverButtons_)
        if (button) {
            button->hide();
            button->deleteLater();
        }
    hoverButtons_.clear();
    const std::optional<RecentCaptureEntry> entry = entryAt(hoveredRow_);
    const QRect tile = entry ? tileRect(hoveredRow_) : QRect();
    if (!entry || tile.isEmpty())
        return;
    const CaptureLibraryZoom zoom = state_.zoom();
    const auto buttons = CaptureLibraryCell::quickButtons(CaptureLibraryCell::kind(*entry),
                                                          services_.player.isPlaying(entry->url), zoom);
    const auto make = [&](const CaptureLibraryCell::Button& spec) {
        auto* button = new CaptureGlyphButton(
            spec.symbol, L(spec.tooltipKey), spec.side, spec.rotation,
            [this, url = entry->url, action = spec.action] {
                const int row = model_->rowOf(url);
                if (const auto target = entryAt(row))
                    perform(*target, action);
            },
            grid_->viewport());
        hoverButtons_.append(button);
        return button;
    };
    double rowWidth = 0;
    for (const auto& spec : buttons)
        rowWidth += spec.side;
    rowWidth += 4 * (buttons.size() - 1);
    double x = tile.center().x() - rowWidth / 2;
    for (const auto& spec : buttons) {
        CaptureGlyphButton* button = make(spec);
        button->setGeometry(QRect(int(x), int(tile.center().y() - spec.side / 2), int(std::ceil(spec.side)),
                                  int(std::ceil(spec.side))));
        button->show();
        x += spec.side + 4;
    }
    const auto corner = CaptureLibraryCell::deleteButton(zoom);
    CaptureGlyphButton* remove = make(corner);
    const int side = int(std::ceil(corner.side));
    remove->setGeometry(QRect(tile.right() - 5 - side, tile.top() + 5, side, side));
    remove->show();
}

void CaptureLibraryView::perform(const RecentCaptureEntry& entry, CaptureCellAction action) {
    switch (action) {
    case CaptureCellAction::open:
        return actions_->open({entry.url});
    case CaptureCellAction::quickLook:
        return actions_->quickLookURLs(actions_->urlsActingOn(entry));
    case CaptureCellAction::copy:
        return actions_->copy(actions_->urlsActingOn(entry));
    case CaptureCellAction::annotate:
        if (onAnnotate_)
            onAnnotate_(entry.url);
        return;
    case CaptureCellAction::togglePlayback:
        return services_.player.toggle(entry.url);
    case CaptureCellAction::pin:
        if (onPin_)
            onPin_(entry.url);
        return;
    case CaptureCellAction::reveal:
        return actions_->reveal(actions_->urlsActingOn(entry));
    case CaptureCellAction::remove:
        return actions_->remove(actions_->urlsActingOn(entry));
    }
}

void CaptureLibraryView::showMenu(int row, const QPoint& globalPosition) {
    const std::optional<RecentCaptureEntry> entry = entryAt(row);
    if (!entry)
        return;
    QMenu* menu = CaptureLibraryCell::makeMenu(
        CaptureLibraryCell::kind(*entry), services_.player.isPlaying(entry->url),
        [this, url = entry->url](CaptureCellAction action) {
            if (const auto target = entryAt(model_->rowOf(url)))
                perform(*target, action);
        },
        this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

bool CaptureLibraryView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == search_ || watched == grid_) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        escape();
        return true;
    }
    if (watched != grid_->viewport())
        return QWidget::eventFilter(watched, event);
    const auto rowAt = [this](const QPoint& point) {
        const QModelIndex index = grid_->indexAt(point);
        if (!index.isValid())
            return -1;
        // The gap right and below each tile belongs to no tile.
        const QRect item = grid_->visualRect(index);
        if (point.x() > item.right() - gridGap || point.y() > item.bottom() - gridGap)
            return -1;
        return index.row();
    };
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint point = mouse->position().toPoint();
        const int row = rowAt(point);
        setHovered(row >= 0 && tileRect(row).contains(point) ? row : -1);
        if (pressPoint_ && pressRow_ >= 0 && (mouse->buttons() & Qt::LeftButton) &&
            QLineF(*pressPoint_, point).length() >= dragDistance &&
            tileRect(pressRow_).contains(*pressPoint_)) {
            if (const auto entry = entryAt(pressRow_)) {
                const QImage picture = thumbnails_.picture(entry->url);
                drag_->begin(actions_->urlsActingOn(*entry),
                             picture.isNull() ? std::nullopt : std::optional<QImage>(picture), false, mouse);
                drag_->end();
                pressPoint_.reset();
            }
        }
        return false;
    }
    case QEvent::Leave:
        setHovered(-1);
        return false;
    case QEvent::Resize:
        // The viewport's own size, once the scroll area has placed it.
        layoutGrid();
        return false;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int row = rowAt(mouse->position().toPoint());
        search_->clearFocus();
        grid_->setFocus();
        if (mouse->button() == Qt::RightButton) {
            if (row >= 0)
                showMenu(row, mouse->globalPosition().toPoint());
            return true;
        }
        if (mouse->button() != Qt::LeftButton)
            return true;
        // The click happens on release, so that a drag from a selected tile keeps the
        // selection it carries.
        pressPoint_ = mouse->position().toPoint();
        pressRow_ = row;
        pressModifiers_ = mouse->modifiers();
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int row = rowAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && row >= 0) {
            // The second press counts as a click too, then the item opens.
            actions_->click(visible_[row], mouse->modifiers());
            actions_->open({visible_[row].url});
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && pressPoint_ &&
            rowAt(mouse->position().toPoint()) == pressRow_) {
            if (pressRow_ < 0)
                actions_->clearSelection();
            else if (const auto entry = entryAt(pressRow_))
                actions_->click(*entry, pressModifiers_);
        }
        pressPoint_.reset();
        pressRow_ = -1;
        return true;
    }
    default:
        return false;
    }
}
