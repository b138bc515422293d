package com.pyrrel.minigame.test;

import com.pyrrel.minigame.MessageMaster;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;

/** An activity for the bridge's tests: records what the game sends and misbehaves on request. */
public class RecordingMessageMaster extends MessageMaster {
    private record Sent(int id, String payload) {}

    private final String info;
    private final List<Sent> sent = new ArrayList<>();
    private int echoId = Integer.MIN_VALUE;
    private int throwId = Integer.MIN_VALUE;
    private boolean throwOnInfo;
    private volatile CountDownLatch floodDone = new CountDownLatch(0);

    public RecordingMessageMaster(String info) {
        this.info = info;
    }

    /** Messages with this id come back as the reply, payload unchanged, from another thread. */
    public void setEcho(int id) {
        echoId = id;
    }

    public void setThrowOn(int id) {
        throwId = id;
    }

    public void setThrowOnInfo(boolean value) {
        throwOnInfo = value;
    }

    @Override
    public synchronized void SendGameMessageToPlatform(int id, String payload) {
        sent.add(new Sent(id, payload));
        if (id == throwId) throw new IllegalStateException("SDK refused message " + id);
        if (id == echoId) {
            Thread echo = new Thread(() -> OnMessageFromPlatform2Game(payload), "echo");
            echo.start();
            try {
                echo.join();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }
    }

    @Override
    public String getInfo() {
        if (throwOnInfo) throw new IllegalStateException("no platform info yet");
        return info;
    }

    public synchronized int sentCount() {
        return sent.size();
    }

    public synchronized int sentId(int i) {
        return sent.get(i).id();
    }

    public synchronized boolean sentNull(int i) {
        return sent.get(i).payload() == null;
    }

    /** The payload's code points, as Java holds them. */
    public synchronized int[] sentCodePoints(int i) {
        return sent.get(i).payload().codePoints().toArray();
    }

    /**
     * Starts `threads` threads that, released together, each reply `each` times with
     * {"iMsgId":900,"t":thread,"n":sequence}. Returns at once; floodDone tells when all are sent.
     */
    public void flood(int threads, int each) {
        CountDownLatch start = new CountDownLatch(1);
        CountDownLatch done = new CountDownLatch(threads);
        floodDone = done;
        for (int t = 0; t < threads; t++) {
            final int thread = t;
            Thread sender = new Thread(() -> {
                try {
                    start.await();
                    for (int n = 0; n < each; n++) {
                        OnMessageFromPlatform2Game("{\"iMsgId\":900,\"t\":" + thread + ",\"n\":" + n + "}");
                    }
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                } finally {
                    done.countDown();
                }
            }, "flood-" + t);
            sender.setDaemon(true);
            sender.start();
        }
        start.countDown();
    }

    public boolean floodDone() {
        return floodDone.getCount() == 0;
    }
}
