#pragma once
#include <QList>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One translation direction of Apertium kept running: its stages are started once as
// a chain of processes in null-flush mode, and each text travels through them ended by
// a NUL byte. Texts are translated one after another.
class ApertiumPipeline final : public QObject {
    Q_OBJECT
public:
    struct Command {
        QString program;
        QStringList arguments;

        bool operator==(const Command&) const = default;
    };
    // The translated text, or none with a description of the failure.
    using Done = std::function<void(std::optional<QString> text, QString failure)>;

    // The stages of a null-flush pipeline as Apertium's mode tools print it. Only plain
    // commands joined by "|" are accepted: any other shell construct gives none.
    static std::optional<QList<Command>> parseCommands(const QString& pipelineText);
    // The text as Apertium's stream format needs it, and back.
    static QByteArray escaped(const QString& text);
    static QString unescaped(const QByteArray& stream);
    // The translation with each line begun as its source line is: Apertium keeps the
    // blank before a word its transfer drops ("We will meet" gives " Cumpliremos"), so a
    // line may start with blanks its source line lacks.
    static QString withSourceIndents(const QString& source, const QString& translation);

    explicit ApertiumPipeline(QList<Command> commands, QObject* parent = nullptr);
    ~ApertiumPipeline() override;

    void translate(const QString& text, Done done);
    bool isRunning() const { return started_ && !failed_; }

private:
    void start();
    void sendNext();
    void readOutput();
    void fail(const QString& failure);

    QList<Command> commands_;
    std::vector<std::unique_ptr<QProcess>> processes_;
    std::deque<std::pair<QString, Done>> queue_;
    std::optional<Done> inFlight_;
    QByteArray received_;
    bool started_ = false;
    bool failed_ = false;
    QString failure_;
};

// One `apertium` process per text, for installations whose tools cannot flush on NUL.
class ApertiumProcessRunner final : public QObject {
    Q_OBJECT
public:
    using Done = ApertiumPipeline::Done;

    ApertiumProcessRunner(QString program, QStringList arguments, QObject* parent = nullptr);
    ~ApertiumProcessRunner() override;
    void translate(const QString& text, Done done);

private:
    QString program_;
    QStringList arguments_;
    std::vector<QProcess*> running_;
};
