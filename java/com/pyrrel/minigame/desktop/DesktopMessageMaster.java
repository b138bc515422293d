package com.pyrrel.minigame.desktop;

import com.pyrrel.minigame.MessageMaster;

import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashMap;
import java.util.Map;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * The desktop's stand-in for the app's activity. It answers getInfo with the platform info it
 * was given and replies to outbound messages as the store SDKs would, with
 * {"iMsgId":N,"iPararm1":code} after a delay, from its own worker thread.
 *
 * Default rules: code 1 after 0.5 s for ad init (x01), game centre (x02), rewarded video (x05)
 * and login (x07) of every vendor range 100-699; no reply for anything else. The constructor's
 * rules override them per id.
 *
 * While videos are held (the desktop window played by hand), a rewarded video under the default
 * rule waits until answerVideo gives its code (1 watched, 0 skipped) instead of the timer.
 *
 * Time is the host's: the host reports its clock once per frame through advanceTo, and the
 * replies due by then are handed over before advanceTo returns, so a run gives the same replies
 * on the same frames however fast the host runs. Every method is called on the host's main thread.
 */
public final class DesktopMessageMaster extends MessageMaster {
    public static final double DEFAULT_DELAY = 0.5;
    // Frame lengths are sums of floating steps: a reply due at 0.5 s must not slip a frame.
    private static final double DUE_SLACK = 1e-9;

    private record Rule(boolean reply, int code, double after) {}

    private record Pending(int id, int code, double due, long order) {}

    private final String info;
    private final Map<Integer, Rule> overrides = new HashMap<>();
    private final ArrayList<Pending> pending = new ArrayList<>();
    // Videos waiting for answerVideo, oldest first.
    private final ArrayList<Pending> held = new ArrayList<>();
    private boolean holdVideos;
    private final ExecutorService worker = Executors.newSingleThreadExecutor(task -> {
        Thread thread = new Thread(task, "desktop-sdk");
        thread.setDaemon(true);
        return thread;
    });
    private double now;
    private long order;

    /** ids, replies, codes and afters are parallel: per id, reply or not, its code and delay in seconds. */
    public DesktopMessageMaster(String info, int[] ids, boolean[] replies, int[] codes, double[] afters) {
        this.info = info;
        for (int i = 0; i < ids.length; i++) {
            overrides.put(ids[i], new Rule(replies[i], codes[i], afters[i]));
        }
    }

    @Override
    public void SendGameMessageToPlatform(int id, String payload) {
        Rule rule = ruleFor(id);
        if (!rule.reply()) return;
        Pending reply = new Pending(id, rule.code(), now + rule.after(), order++);
        if (holdVideos && id >= 100 && id <= 699 && id % 100 == 5 && !overrides.containsKey(id)) {
            held.add(reply);
        } else {
            pending.add(reply);
        }
    }

    public boolean holdVideos() {
        return holdVideos;
    }

    /** Videos sent from now on are held, or not; one already held stays held until answered. */
    public void setHoldVideos(boolean hold) {
        holdVideos = hold;
    }

    /** Answers the oldest held video with code at the next advanceTo; false when none is held. */
    public boolean answerVideo(int code) {
        if (held.isEmpty()) return false;
        Pending video = held.remove(0);
        pending.add(new Pending(video.id(), code, now, video.order()));
        return true;
    }

    @Override
    public String getInfo() {
        return info;
    }

    /** The host's unscaled time in seconds; returns once the replies due by then are delivered. */
    public void advanceTo(double seconds) throws InterruptedException, ExecutionException {
        now = seconds;
        ArrayList<Pending> due = null;
        for (int i = 0; i < pending.size(); i++) {
            if (pending.get(i).due() <= now + DUE_SLACK) {
                if (due == null) due = new ArrayList<>();
                due.add(pending.get(i));
            }
        }
        if (due == null) return;
        pending.removeAll(due);
        due.sort(Comparator.comparingDouble(Pending::due).thenComparingLong(Pending::order));
        final ArrayList<Pending> batch = due;
        worker.submit(() -> {
            for (Pending p : batch) {
                OnMessageFromPlatform2Game("{\"iMsgId\":" + p.id() + ",\"iPararm1\":" + p.code() + "}");
            }
        }).get();
    }

    /** Stops the worker; replies still pending are dropped. */
    public void close() {
        worker.shutdownNow();
    }

    private Rule ruleFor(int id) {
        Rule rule = overrides.get(id);
        if (rule != null) return rule;
        int event = id % 100;
        boolean reply = id >= 100 && id <= 699 && (event == 1 || event == 2 || event == 5 || event == 7);
        return new Rule(reply, 1, DEFAULT_DELAY);
    }
}
