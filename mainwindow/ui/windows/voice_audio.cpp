// voice_audio.cpp — QAudioSource and QAudioSink behind the recorder's ports.
#include "mainwindow/ui/windows/voice_audio.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QMediaDevices>

namespace mainwindow {

namespace {

// Carries sound between the Qt audio devices and memory, one class for input and one for output.
// Both run a Qt stream over a QBuffer that points at the object's own byte array, so the array has
// to outlive the buffer and the buffer the stream. The stream pointer doubles as the running flag:
// it is null until a start succeeds and again after Stop. Each start calls Stop first, so an
// object has at most one stream, and the two Make functions hand ownership to the caller.
QAudioFormat QtFormat(const WaveFormat& f) {
    QAudioFormat q;
    q.setSampleRate(f.sampleRate);
    q.setChannelCount(f.channels);
    q.setSampleFormat(f.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return q;
}

class QtRecorder : public VoiceRecorderPort {
public:
    bool Start(const WaveFormat& format, std::string& error) override {
        Stop();
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            error = "There is no sound input device (microphone) to record from.";
            return false;
        }
        const QAudioFormat q = QtFormat(format);
        if (!device.isFormatSupported(q)) {
            error = "The sound input device cannot record in the selected quality.";
            return false;
        }
        bytes_.clear();
        buffer_ = std::make_unique<QBuffer>(&bytes_);
        buffer_->open(QIODevice::WriteOnly);
        source_ = std::make_unique<QAudioSource>(device, q);
        source_->start(buffer_.get());
        if (source_->error() != QAudio::NoError) {
            error = "Recording could not be started on the sound input device.";
            // Recording() looks only at source_, so a failed start has to drop it or the window
            // would believe it is recording.
            source_.reset();
            return false;
        }
        return true;
    }
    std::vector<std::uint8_t> Stop() override {
        if (!source_) return {};
        // The source writes into buffer_, so it is stopped and destroyed before the buffer goes
        // and the bytes are copied out.
        source_->stop();
        source_.reset();
        buffer_.reset();
        std::vector<std::uint8_t> out(bytes_.begin(), bytes_.end());
        bytes_.clear();
        return out;
    }
    bool Recording() const override { return source_ != nullptr; }
    std::int64_t RecordedBytes() const override { return bytes_.size(); }

private:
    QByteArray bytes_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QAudioSource> source_;
};

class QtPlayer : public VoicePlayerPort {
public:
    bool Play(const WaveMemo& memo, std::int64_t fromSample, std::string& error) override {
        Stop();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            error = "There is no sound output device to play the voice file on.";
            return false;
        }
        const int block = memo.Format().BlockAlign();
        // A negative start counts as 0. With 2-byte blocks, sample 11025 starts at byte 22050.
        const auto from = static_cast<qsizetype>(std::max<std::int64_t>(0, fromSample) * block);
        if (from >= static_cast<qsizetype>(memo.Data().size())) return true;
        bytes_ = QByteArray(reinterpret_cast<const char*>(memo.Data().data()) + from,
                            static_cast<qsizetype>(memo.Data().size()) - from);
        rate_ = memo.Format().sampleRate;
        buffer_ = std::make_unique<QBuffer>(&bytes_);
        buffer_->open(QIODevice::ReadOnly);
        sink_ = std::make_unique<QAudioSink>(device, QtFormat(memo.Format()));
        // The sink turns idle when the buffer has no more to give. OnFinished is looked up at that
        // moment, so it may be set after Play has returned.
        QObject::connect(sink_.get(), &QAudioSink::stateChanged, [this](QAudio::State s) {
            if (s == QAudio::IdleState && OnFinished) OnFinished();
        });
        sink_->start(buffer_.get());
        return true;
    }
    void Pause() override {
        if (sink_) sink_->suspend();
    }
    void Resume() override {
        if (sink_) sink_->resume();
    }
    void Stop() override {
        if (!sink_) return;
        sink_->stop();
        sink_.reset();
        buffer_.reset();
    }
    bool Playing() const override { return sink_ && sink_->state() == QAudio::ActiveState; }
    std::int64_t PlayedSamples() const override {
        // Counts from where Play began, not from the start of the memo: 500,000 microseconds at
        // 11025 Hz give 5512 samples. Without a sink it is 0, so read it before Stop.
        return sink_ ? sink_->processedUSecs() * rate_ / 1'000'000 : 0;
    }

private:
    // Members are destroyed in reverse order: the sink first, then the buffer it reads, then these
    // bytes.
    QByteArray bytes_;
    int rate_ = 11025;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QAudioSink> sink_;
};

}  // namespace

std::unique_ptr<VoiceRecorderPort> MakeQtVoiceRecorder() {
    return std::make_unique<QtRecorder>();
}

std::unique_ptr<VoicePlayerPort> MakeQtVoicePlayer() {
    return std::make_unique<QtPlayer>();
}

}  // namespace mainwindow
